// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the pairs game, apart from the window: choosing the board,
// the card layout, dealing, and what a click on a card does.
#pragma once

#include <QList>
#include <QRect>

#include <array>

class RandomSource;

inline constexpr int MemoryCardSlots = 48;

// The card side for a W × H area and a board of `columns` × `rows`: cards
// and gaps of a seventh of a card fill the smaller of the two directions.
int MemoryCardSide(int W, int H, int columns, int rows);
// Where each card goes (index = row × columns + column) with that side,
// the board centred in the area.
QList<QRect> MemoryCardRects(int W, int H, int columns, int rows, int side);

// One thing the window does after a click, in order. FrameEndsWait follows
// the repaint of a card that is solved when the click is done: the frame
// drawn round its picture (when the picture can be drawn) sets the timer off.
struct MemoryStep
{
    enum Kind { TimerOff, ArmTimer, RepaintCard, RepaintAll, Praise, NewColour, FrameEndsWait };
    Kind kind;
    int card = -1;

    bool operator==(const MemoryStep &) const = default;
};
using MemorySteps = QList<MemoryStep>;

class MemoryBoard
{
public:
    MemoryBoard();

    // The big board for the big kind with 24 pictures or more, else the
    // small one with 6 or more. False, and nothing changed, with fewer.
    bool ChooseBoard(qint32 spielart, qint32 anzahlBild);

    // All cards closed and unsolved; then MemoryAnzahl ÷ 2 consecutive
    // pictures from a random start, each put on two cards.
    void SetzeBilder(qint32 anzahlBild, RandomSource &random);
    // Puts picture p a random step after position, sliding on to the next
    // free card; position is left where p went.
    void SetzeEinBild(qint32 p, qint32 &position, RandomSource &random);

    qint32 CalcOffenAnzahl() const;
    // The lowest open card, 0 when none is open.
    qint32 GetLetztOffen() const;
    bool KomplettGeloest() const;

    // A click on card i; a finished board is dealt anew with anzahlBild
    // pictures. Returns what the window has to do, in order.
    MemorySteps TesteBild(int i, qint32 anzahlBild, RandomSource &random);
    // The timer's turn-back: the two lowest open cards close.
    void TurnBack();

    bool isFaceUp(int i) const { return Offen.at(i) || Geloest.at(i); }

    std::array<qint32, MemoryCardSlots> Bilder;
    std::array<bool, MemoryCardSlots> Geloest;
    std::array<bool, MemoryCardSlots> Offen;
    qint32 MemoryAnzahl = 0;
    qint32 MemoryHoehe = 0;
    qint32 MemoryBreite = 0;

private:
    MemorySteps withFrameSteps(const MemorySteps &steps) const;
};
