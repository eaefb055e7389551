// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/GameRandom.h"
#include "games/PictureGame.h"

#include <QTimer>

// Guess first letter: the child presses the first letter of the picture's
// name. The right key brings the next picture; a wrong one lays the mark
// over the picture for 2 s.
class GameLetter : public PictureGame
{
    Q_OBJECT

public:
    explicit GameLetter(QWidget *parent = nullptr);

    void Event_Close() override;
    bool Event_KeyDown(const QString &key) override;
    bool Event_MouseDown(int x, int y) override;
    void Bild_Paint(int index, QPainter &g) override;

    // The display step; its callers repaint.
    void ZeigeBild();
    void TesteTaste(const QString &key);
    void ResetWrongPic();
    void ShowAnswer_Action();

    QString BildTaste;
    bool ShowWrong = false;
    QTimer ShowAnswer;
    DrawAhead draw;

protected:
    void firstDisplayStep() override;
    QString openingPicture() override;
    // Each step reads its next picture ahead; the set as a whole is not.
    QStringList picturesToReadAhead() const override { return {}; }
};
