// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GameKinds.h"
#include "core/Resourcen.h"

// Keeps the table that ties each game kind to its window slot, set flags and radio button, and
// looks rows up in it. The table is built on the first call and shared by all callers, so row
// pointers stay valid while the program runs. FindGameKind() compares the stored kinds instead of
// indexing, so an unknown number gives nullptr.
const std::array<GameKind, GameKindCount> &GameKinds()
{
    // Both board sizes of the pairs game share one window and one flag list.
    static const std::array<GameKind, GameKindCount> kinds = { {
        { SpielartRandom, 0, &SetFuerRandomPlay, "RandomRadio", &Resourcen::SpielRandom },
        { SpielartKeypress, 1, &SetFuerKeyPress, "KeypressRadio", &Resourcen::SpielKeyPress },
        { SpielartLetter, 2, &SetFuerLetter, "LetterRadio", &Resourcen::SpielLetter },
        { SpielartMemoryKlein, 3, &SetFuerMemory, "MemoryRadioKlein",
            &Resourcen::SpielMemoryKlein },
        { SpielartMemoryGross, 3, &SetFuerMemory, "MemoryRadioGross",
            &Resourcen::SpielMemoryGross },
        { SpielartNumbers, 4, &SetFuerGuessNumber, "NumberRadio", &Resourcen::SpielZahlenRaten },
    } };
    return kinds;
}

const GameKind *FindGameKind(qint32 kind)
{
    for (const GameKind &row : GameKinds()) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}
