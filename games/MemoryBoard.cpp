// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/MemoryBoard.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

#include <algorithm>

// Deals picture pairs onto a grid, computes where the cards lie and turns a click into an ordered
// list of steps. ChooseBoard must set the board size before SetzeBilder deals, because dealing,
// counting and the solved check all run over MemoryAnzahl. TesteBild changes the card state at
// once and only describes the display and timer work, which its caller carries out. Its choice
// rests on how many cards are open: none, one or two.
int MemoryCardSide(int W, int H, int columns, int rows)
{
    // A side s with gaps of s/7 needs W = s × (8 × columns + 1) / 7, solved here for s. For 800 ×
    // 600 with 4 × 3 cards this gives 169 across and 168 down, so 168 is used.
    const int across = static_cast<int>(7.0 * W / (8.0 * columns + 1));
    const int down = static_cast<int>(7.0 * H / (8.0 * rows + 1));
    return std::min(across, down);
}

QList<QRect> MemoryCardRects(int W, int H, int columns, int rows, int side)
{
    const double s = side;
    const double gap = s / 7.0;
    const int boardWidth = static_cast<int>((columns + 1) * s / 7.0) + columns * side;
    const int boardHeight = static_cast<int>((rows + 1) * s / 7.0) + rows * side;
    const int x0 = static_cast<int>((W - boardWidth) / 2.0);
    const int y0 = static_cast<int>((H - boardHeight) / 2.0);
    QList<QRect> cards;
    cards.reserve(columns * rows);
    for (int v = 0; v < rows; ++v) {
        for (int u = 0; u < columns; ++u) {
            // With side 168 in a width of 800, the gap is 24, boardWidth 792 and x0 4, so the
            // first two columns start at 28 and 220. Rounding comes after the whole sum, so
            // fractions of the gap do not add up across columns.
            const int left = static_cast<int>(x0 + gap + (gap + s) * u);
            int top = static_cast<int>(y0 + gap);
            top = static_cast<int>(top + (gap + s) * v);
            cards.append(QRect(left, top, side, side));
        }
    }
    return cards;
}

MemoryBoard::MemoryBoard()
{
    Bilder.fill(-1);
    Geloest.fill(false);
    Offen.fill(false);
}

bool MemoryBoard::ChooseBoard(qint32 spielart, qint32 anzahlBild)
{
    // Tested first, since 24 pictures also pass the smaller limit. 48 cards need 24 different
    // pictures; the big kind with fewer falls through to the small board.
    if (anzahlBild >= 24 && spielart == SpielartMemoryGross) {
        MemoryBreite = 8;
        MemoryHoehe = 6;
        MemoryAnzahl = 48;
        return true;
    }
    if (anzahlBild >= 6) {
        MemoryBreite = 4;
        MemoryHoehe = 3;
        MemoryAnzahl = 12;
        return true;
    }
    return false;
}

void MemoryBoard::SetzeBilder(qint32 anzahlBild, RandomSource &random)
{
    const qint32 n = MemoryAnzahl;
    for (int i = 0; i < n; ++i) {
        Offen[i] = false;
        Bilder[i] = -1;
        Geloest[i] = false;
    }
    // Needs at least n / 2 pictures. With 30 pictures and 12 cards the start is 0 to 24, so the
    // last possible run is 24 to 29.
    const qint32 start = RandomIndexFor(random.next(), anzahlBild - n / 2 + 1);
    qint32 position = 0;
    for (qint32 j = 0; j < n / 2; ++j) {
        SetzeEinBild(start + j, position, random);
        SetzeEinBild(start + j, position, random);
    }
}

void MemoryBoard::SetzeEinBild(qint32 p, qint32 &position, RandomSource &random)
{
    const qint32 n = MemoryAnzahl;
    // The step is 0 to n and position is below n, so the sum is at most 2n − 1 and one subtraction
    // brings it back into range.
    position += RandomIndexFor(random.next(), n + 1);
    if (position >= n)
        position -= n;
    // Ends only if a card is free; a deal places exactly n pictures on n emptied cards, so one is.
    while (Bilder[position] >= 0) {
        ++position;
        if (position >= n)
            position = 0;
    }
    Bilder[position] = p;
}

qint32 MemoryBoard::CalcOffenAnzahl() const
{
    return static_cast<qint32>(std::count(Offen.begin(), Offen.begin() + MemoryAnzahl, true));
}

qint32 MemoryBoard::GetLetztOffen() const
{
    for (qint32 i = 0; i < MemoryAnzahl; ++i) {
        if (Offen[i])
            return i;
    }
    return 0;
}

bool MemoryBoard::KomplettGeloest() const
{
    // Stops at MemoryAnzahl because slots beyond a small board can hold values from a bigger one.
    return std::all_of(Geloest.begin(), Geloest.begin() + MemoryAnzahl, [](bool g) { return g; });
}

MemorySteps MemoryBoard::TesteBild(int i, qint32 anzahlBild, RandomSource &random)
{
    if (i < 0 || i >= MemoryCardSlots)
        return {};
    MemorySteps steps { { MemoryStep::TimerOff } };
    const auto repaint = [&steps](int card) {
        steps.append(MemoryStep { MemoryStep::RepaintCard, card });
    };
    const auto newDeal = [&] {
        SetzeBilder(anzahlBild, random);
        steps.append(MemoryStep { MemoryStep::NewColour });
        steps.append(MemoryStep { MemoryStep::RepaintAll });
    };

    switch (CalcOffenAnzahl()) {
    case 0:
        if (KomplettGeloest())
            newDeal(); // the click only starts the next game
        else
            Offen[i] = true;
        break;
    case 1: {
        steps.append(MemoryStep { MemoryStep::ArmTimer });
        const qint32 l = GetLetztOffen();
        // A second click on the open card closes it again, with the timer still armed.
        if (l == i) {
            Offen[l] = false;
            repaint(l);
            break;
        }
        Offen[i] = true;
        // A solved pair leaves Offen, so the next click finds no open card and can start a new
        // pair at once.
        if (Bilder[l] == Bilder[i]) {
            Geloest[l] = true;
            Offen[l] = false;
            repaint(l);
            Geloest[i] = true;
            Offen[i] = false;
            steps.append(MemoryStep { MemoryStep::Praise });
            repaint(i);
        }
        break;
    }
    case 2:
        // The click only turns the two unequal cards back.
        for (int k = 0; k < 2; ++k) {
            // Closing the lowest open card lets the second pass find the other one.
            const qint32 l = GetLetztOffen();
            Offen[l] = false;
            repaint(l);
        }
        if (KomplettGeloest())
            newDeal();
        break;
    default:
        break;
    }
    repaint(i);
    return withFrameSteps(steps);
}

MemorySteps MemoryBoard::withFrameSteps(const MemorySteps &steps) const
{
    // The window repaints after the click is done: the frame shows the
    // board as it is then.
    MemorySteps result;
    for (const MemoryStep &step : steps) {
        result.append(step);
        // Geloest is read after the click's changes, so a card solved before a new deal gets no
        // FrameEndsWait.
        if (step.kind == MemoryStep::RepaintCard && Geloest.at(step.card))
            result.append(MemoryStep { MemoryStep::FrameEndsWait, step.card });
    }
    return result;
}

void MemoryBoard::TurnBack()
{
    Offen[GetLetztOffen()] = false;
    Offen[GetLetztOffen()] = false;
}
