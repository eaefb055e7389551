// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Dialogs.h"
#include "app/App.h"
#include "dialogs/About.h"
#include "dialogs/VoreinMenue.h"
#include "dialogs/Waehle.h"
#include "games/GameWindow.h"

#include <QApplication>
#include <QPointer>

namespace {
QWidget *dialogParent()
{
    if (app *application = app::instance()) {
        if (GameWindow *window = application->currentGameWindow())
            return window;
    }
    return QApplication::activeWindow();
}

// Created anew for each use and gone when closed. Held by a guard, since
// choosing a game closes the window that is the dialog's parent.
template<typename Dialog> void runModal()
{
    QPointer<Dialog> dialog = new Dialog(dialogParent());
    dialog->exec();
    delete dialog.data();
}
} // namespace

void showChooseGameDialog()
{
    runModal<Waehle>();
}
void showPreferencesDialog()
{
    runModal<VoreinMenue>();
}
void showAboutDialog()
{
    runModal<About>();
}
