// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class GameWindow;

// The slot of the window class that plays a game kind (both pairs boards
// share one), or -1 for a kind outside the table.
int gameWindowSlot(qint32 kind);

// A new window of the class that plays the kind; nullptr outside the table.
GameWindow *createGameWindow(qint32 kind);
