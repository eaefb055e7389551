// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameFactory.h"
#include "core/Shared.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameMemory.h"
#include "games/GameNumbers.h"
#include "games/GameRandom.h"

int gameWindowSlot(qint32 kind)
{
    switch (kind) {
    case SpielartRandom:
        return 0;
    case SpielartKeypress:
        return 1;
    case SpielartLetter:
        return 2;
    case SpielartMemoryKlein:
    case SpielartMemoryGross:
        return 3;
    case SpielartNumbers:
        return 4;
    default:
        return -1;
    }
}

GameWindow *createGameWindow(qint32 kind)
{
    switch (kind) {
    case SpielartRandom:
        return new GameRandom;
    case SpielartKeypress:
        return new GameKeypress;
    case SpielartLetter:
        return new GameLetter;
    case SpielartMemoryKlein:
    case SpielartMemoryGross:
        return new GameMemory;
    case SpielartNumbers:
        return new GameNumbers;
    default:
        return nullptr;
    }
}
