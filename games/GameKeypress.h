// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/PictureGame.h"

// Picture by keypress: a key shows the first picture of the set whose name
// begins with that character, in either case; a mouse press and the
// automatic repetition show the last key's picture again.
class GameKeypress : public AutoPlayGame
{
    Q_OBJECT

public:
    explicit GameKeypress(QWidget *parent = nullptr);

    bool Event_KeyDown(const QString &key) override;
    bool Event_MouseDown(int x, int y) override;
    void ZeigeBildTon() override;
    // The path of the picture for AktTaste, or empty.
    QString GetTastenBild() const;
    // For every first letter of the set, its first picture, in set order.
    QStringList FirstPicturePerKey() const;

    QString AktTaste;

protected:
    void firstDisplayStep() override;
    // The opening shows the key "A".
    QString openingPicture() override { return pictureForKey(QStringLiteral("A")); }
    QStringList picturesToReadAhead() const override;

private:
    // The first picture, in set order, whose name begins with the first
    // character of text in either case; empty when none does.
    QString pictureForKey(const QString &text) const;
};
