// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/GameWindow.h"

#include <QTimer>

// The pairs and counting games: cells laid out to fill the client area at
// every paint and resize, anew after the full-screen command and at opening,
// and a one-shot answer timer that closing sets off. Each game keeps only
// its rules and its drawing.
class BoardGame : public GameWindow
{
    Q_OBJECT

public:
    // The answer timer fires `answerPeriod` ms after it is armed.
    explicit BoardGame(int answerPeriod, QWidget *parent = nullptr);

    void Event_Close() override;
    void Event_Paint(QPainter &g) override;
    void Event_Resize() override;
    bool _AblageFullscreen_Action() override;

    // Places the cells for the client area's size.
    virtual void SetzeGroesse() = 0;
    virtual void ShowAnswer_Action() = 0;

    QTimer ShowAnswer;

protected:
    // The game's record of the cell size laid out last; 0 lays out anew.
    virtual qint32 &lastLayoutSize() = 0;
    // Whether `size` is the cell size laid out last; records it when not.
    bool sizeUnchanged(qint32 size);
    // Lays out anew, even when the cell size stays: the free space may have
    // moved (the menu bar came or went).
    void layOutAgain();
};
