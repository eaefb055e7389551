// SPDX-License-Identifier: GPL-3.0-or-later
// The game kinds, one row each: the window that plays it, the sets it may
// be played with, and its radio button in the choose-game dialog. Adding a
// kind is one row here and one window class in the window factory.
#pragma once

#include "core/Shared.h"

#include <QString>

#include <array>

struct GameKind
{
    Spielart kind;
    // The game-window class that plays it; kinds with one slot share a window.
    int windowSlot;
    // Which sets may be chosen for it.
    SetFlags *sets;
    // The choose-game dialog's radio button: its name and its caption.
    const char *radioName;
    QString (*caption)(const QString &language);
};

inline constexpr int GameKindCount = 6;
inline constexpr int GameWindowSlots = 5;

// By the kinds' numbers, which is also the dialog's order.
const std::array<GameKind, GameKindCount> &GameKinds();
// The row of a kind, or nullptr for a kind outside the table.
const GameKind *FindGameKind(qint32 kind);
