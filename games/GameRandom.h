// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/PictureGame.h"

// The random and letter games draw each picture one step ahead, from the
// same random source by the same rule: a step shows the picture drawn at the
// step before, then draws the next one, which is read while the child looks
// at this one. Only the first step draws its own picture.
class DrawAhead
{
public:
    // The index to show now, of `count` pictures (count > 0).
    int take(int count);
    // Draws the next step's index.
    void drawNext(int count);
    // The path of the picture drawn for the next step, or empty.
    QString nextPath() const;
    // The next step draws its own picture again (a new opening).
    void reset() { m_next = -1; }

private:
    int m_next = -1;
    // The length of the list m_next was drawn for.
    int m_count = 0;
};

// Pictures by random: any key or mouse press shows a random picture of the
// set on a random colour with its sound, and starts a new series of
// automatic pictures.
class GameRandom : public AutoPlayGame
{
    Q_OBJECT

public:
    explicit GameRandom(QWidget *parent = nullptr);

    bool Event_KeyDown(const QString &key) override;
    bool Event_MouseDown(int x, int y) override;
    void ZeigeBildTon() override;

    DrawAhead draw;

protected:
    void ErsteAnzeige() override
    {
        draw.reset();
        ZeigeBildTon();
    }
    // Each step reads its next picture ahead; the set as a whole is not.
    QStringList VorausLesen() const override { return {}; }
};
