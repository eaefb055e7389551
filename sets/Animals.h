// SPDX-License-Identifier: GPL-3.0-or-later
// "Set 2": animals rendered from the colour emoji font.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

struct Animal
{
    QString name; // the file name without extension, also what is spoken
    char32_t glyph;
};

// Real animals whose names begin with as many different letters as the
// font's animals allow, so the keypress and letter games answer most keys.
QList<Animal> animals();

// The emoji font, or an empty family name when it is not installed.
QString emojiFamily();

// The animal's glyph fitted to a sample picture; a null image when the font
// lacks the glyph.
QImage renderAnimal(const Animal &animal, const QString &family);
