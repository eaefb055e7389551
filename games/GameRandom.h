// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/PictureGame.h"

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
    void firstDisplayStep() override { ZeigeBildTon(); }
    QString openingPicture() override;
    // Each step reads its next picture ahead; the set as a whole is not.
    QStringList picturesToReadAhead() const override { return {}; }
};
