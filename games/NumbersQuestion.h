// SPDX-License-Identifier: GPL-3.0-or-later
// The counting game apart from its window: the layout of cells and number
// buttons, drawing a question, answers by key and the wrong number that the
// timer takes away.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <array>

class RandomSource;

inline constexpr int NumbersCells = 15; // 5 × 3, indices 1..15
inline constexpr int NumbersButtons = 9; // "1".."9", indices 1..9

struct NumbersLayout
{
    int button = 0; // side of a number button, also its caption size in points
    int cell = 0; // side of a picture cell
    std::array<QRect, NumbersCells + 1> cells; // [0] unused
    std::array<QRect, NumbersButtons + 1> buttons; // [0] unused
};

// Cells from the top-left corner, buttons along the bottom edge, all 7
// pixels apart, for a W × H area.
NumbersLayout NumbersLayoutFor(int W, int H);

// How many copies to show: 1..9, the ends half as likely.
qint32 DrawCurrentNumber(RandomSource &random);
// Which picture of the list; for an empty list 0 or −1, no valid index.
qint32 DrawCurrentPicture(qint32 anzahlBild, RandomSource &random);
// `count` distinct cells (at most 9), in the order drawn: each a uniform
// pick that slides on to the next free cell, after 15 comes 1.
QList<int> DrawCells(int count, RandomSource &random);

// The wrong number button to take away: the first visible one other than
// aktZahl at or after a random start, counting up with wrap-around; 0 when
// only the right one is left. visible[k] for button k, [0] unused.
int WrongButtonToRemove(
    const std::array<bool, NumbersButtons + 1> &visible, int aktZahl, RandomSource &random);

// The number a key's text stands for: its leading decimal digits, 0 for
// anything else.
int KeyNumber(const QString &key);
