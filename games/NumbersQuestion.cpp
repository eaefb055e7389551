// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/NumbersQuestion.h"
#include "core/Seams.h"
#include "games/GameRoutines.h"

#include <algorithm>

// Turns an area's size, random draws and key text into plain values for the counting game, keeping
// no state between calls. Chance comes from the caller's RandomSource, one value per pick. Cells
// and buttons count from 1, so index 0 can mean "none".
NumbersLayout NumbersLayoutFor(int W, int H)
{
    NumbersLayout layout;
    const int b = static_cast<int>((W - 70) / 9.0);
    // 35 is five gaps of 7: above each of three rows, then above and below the buttons.
    const int down = static_cast<int>((H - b - 35) / 3.0);
    const int across = static_cast<int>((W - 42) / 5.0);
    const int s = std::min(down, across);
    layout.button = b;
    layout.cell = s;
    for (int v = 0; v < 3; ++v) {
        for (int u = 0; u < 5; ++u)
            layout.cells[5 * v + u + 1] = QRect(7 * (u + 1) + s * u, 7 * (v + 1) + s * v, s, s);
    }
    for (int k = 1; k <= NumbersButtons; ++k)
        layout.buttons[k] = QRect(7 * k + b * (k - 1), H - 7 - b, b, b);
    return layout;
}

qint32 DrawCurrentNumber(RandomSource &random)
{
    return RandomIndexFor(random.next(), NumbersButtons) + 1;
}

qint32 DrawCurrentPicture(qint32 anzahlBild, RandomSource &random)
{
    return RandomIndexFor(random.next(), anzahlBild);
}

QList<int> DrawCells(int count, RandomSource &random)
{
    std::array<bool, NumbersCells + 1> taken {};
    QList<int> cells;
    for (int n = 0; n < count && n < NumbersCells; ++n) {
        int position = static_cast<int>(random.next() * NumbersCells + 1);
        // Ends because the loop's cap leaves a free cell at every pick.
        while (taken.at(position)) {
            ++position;
            if (position > NumbersCells)
                position = 1;
        }
        taken[position] = true;
        cells.append(position);
    }
    return cells;
}

int WrongButtonToRemove(
    const std::array<bool, NumbersButtons + 1> &visible, int aktZahl, RandomSource &random)
{
    const int start = static_cast<int>(random.next() * NumbersButtons + 1);
    int k = start;
    // With 2 and 8 visible, aktZahl 8 and start 8, this passes 9 and 1, then returns 2.
    do {
        if (visible.at(k) && k != aktZahl)
            return k;
        ++k;
        if (k > NumbersButtons)
            k = 1;
    } while (k != start);
    return 0;
}

int KeyNumber(const QString &key)
{
    int value = 0;
    for (const QChar c : key) {
        if (c < u'0' || c > u'9')
            break;
        // Capping at each digit keeps long digit strings from overflowing int.
        value = std::min(value * 10 + (c.unicode() - u'0'), 1000000);
    }
    return value;
}
