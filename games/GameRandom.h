// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/GameWindow.h"

class GameRandom : public GameWindow
{
    Q_OBJECT

public:
    using GameWindow::GameWindow;
};
