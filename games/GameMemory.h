// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/GameWindow.h"
#include "games/MemoryBoard.h"

#include <QTimer>

#include <array>

// The pairs game on a small (4 × 3) or big (8 × 6) board: the window lays out
// the 48 card canvases, draws them and passes clicks to the board's rules.
class GameMemory : public GameWindow
{
    Q_OBJECT

public:
    explicit GameMemory(QWidget *parent = nullptr);

    void Event_Open() override;
    void Event_Close() override;
    void Event_Paint(QPainter &g) override;
    void Event_Resize() override;
    void Bild_Paint(int index, QPainter &g) override;
    bool Bild_MouseDown(int index, int x, int y) override;
    bool _AblageFullscreen_Action() override;
    void ShowAnswer_Action();

    void Initialize();
    void SetzeGroesse();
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
    static QString ZuWenigBilderText();

    std::array<GameCanvas *, MemoryCardSlots> Bild {};
    QTimer ShowAnswer;
    MemoryBoard board;
    qint32 LetztBreite = 0;

private:
    void apply(const MemorySteps &steps);
    void repaintWindow();
    void prefetchCards();
};
