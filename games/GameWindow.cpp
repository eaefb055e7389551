// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameWindow.h"

#include <QCloseEvent>

GameWindow::GameWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Tirolla"));
    resize(800, 600);
}

void GameWindow::openGame()
{
    showFullScreen();
    Event_Open();
}

void GameWindow::closeGame()
{
    Event_Close();
    m_closingByApp = true;
    close();
    m_closingByApp = false;
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    // Only the application closes a game window; a window manager's close
    // request (or a toddler's Alt+F4) is ignored.
    if (m_closingByApp)
        event->accept();
    else
        event->ignore();
}
