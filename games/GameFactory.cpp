// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameFactory.h"
#include "core/GameKinds.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameMemory.h"
#include "games/GameNumbers.h"
#include "games/GameRandom.h"

namespace {
// Gives the constructors of different window classes one common signature, so that a plain table
// of function pointers can hold them. The caller takes charge of the new window.
template<typename Window> GameWindow *create()
{
    return new Window;
}

// The window class of each slot of the game kinds' table.
constexpr std::array<GameWindow *(*)(), GameWindowSlots> Windows = {
    &create<GameRandom>,
    &create<GameKeypress>,
    &create<GameLetter>,
    &create<GameMemory>,
    &create<GameNumbers>,
};
} // namespace

int gameWindowSlot(qint32 kind)
{
    const GameKind *row = FindGameKind(kind);
    return row ? row->windowSlot : -1;
}

GameWindow *createGameWindow(qint32 kind)
{
    const int slot = gameWindowSlot(kind);
    // The negative slot has to be caught first: as an index for at() the -1 would become a huge
    // unsigned number and throw.
    return slot < 0 ? nullptr : Windows.at(slot)();
}
