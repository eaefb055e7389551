// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/GameWindow.h"

class GameNumbers : public GameWindow
{
    Q_OBJECT

public:
    using GameWindow::GameWindow;
};
