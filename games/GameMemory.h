// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/BoardGame.h"
#include "games/MemoryBoard.h"
#include "pictures/Pictures.h"

#include <array>

// The pairs game on a small (4 × 3) or big (8 × 6) board: the window lays out
// the 48 card canvases, draws them and passes clicks to the board's rules.
class GameMemory : public BoardGame
{
    Q_OBJECT

public:
    explicit GameMemory(QWidget *parent = nullptr);

    void Event_Open() override;
    void Event_Close() override;
    void Bild_Paint(int index, QPainter &g) override;
    bool Bild_MouseDown(int index, int x, int y) override;
    void ShowAnswer_Action() override;

    void Initialize();
    void SetzeGroesse() override;
    void ShowNeeded();
    void HideUnneeded();
    void SetzeBilder();
    void SetzeEinBild(qint32 p, qint32 &position);
    void ZeigeBild(int i, QPainter &g);
    void TesteBild(int i);
    qint32 CalcOffenAnzahl() const { return board.CalcOffenAnzahl(); }
    qint32 GetLetztOffen() const { return board.GetLetztOffen(); }
    bool KomplettGeloest() const { return board.KomplettGeloest(); }

    // The message when the set has too few pictures for any board.
    static QString tooFewPicturesText();

    std::array<GameCanvas *, MemoryCardSlots> Bild {};
    MemoryBoard board;
    qint32 LetztBreite = 0;

protected:
    qint32 &lastLayoutSize() override { return LetztBreite; }

private:
    // The picture face-up card i shows, or a null one.
    Picture cardPicture(int i) const;
    void apply(const MemorySteps &steps);
    // A solved card's frame, once drawn, ends a pending turn-back: the step
    // the rules name after a click, and what every paint of the frame does.
    void FrameEndsWait(int i);
    void repaintWindow();
    void prefetchCards();
};
