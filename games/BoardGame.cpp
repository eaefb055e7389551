// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/BoardGame.h"
#include "games/GameRoutines.h"

#include <QLayout>

BoardGame::BoardGame(int answerPeriod, QWidget *parent)
    : GameWindow(parent)
{
    // Precise: a coarse timer may fire up to 5 % early.
    ShowAnswer.setTimerType(Qt::PreciseTimer);
    ShowAnswer.setInterval(answerPeriod);
    ShowAnswer.setSingleShot(true);
    connect(&ShowAnswer, &QTimer::timeout, this, &BoardGame::ShowAnswer_Action);
}

void BoardGame::Event_Close()
{
    TimerOff(ShowAnswer);
}

void BoardGame::Event_Paint(QPainter &)
{
    SetzeGroesse();
}

void BoardGame::Event_Resize()
{
    SetzeGroesse();
}

bool BoardGame::_AblageFullscreen_Action()
{
    GameWindow::_AblageFullscreen_Action();
    // The client area takes or gives the menu bar's space now, not at the
    // next layout pass, so the cells are placed for the new size at once.
    if (layout())
        layout()->activate();
    layOutAgain();
    return false;
}

bool BoardGame::sizeUnchanged(qint32 size)
{
    if (size == lastLayoutSize())
        return true;
    lastLayoutSize() = size;
    return false;
}

void BoardGame::layOutAgain()
{
    lastLayoutSize() = 0;
    SetzeGroesse();
}
