// SPDX-License-Identifier: GPL-3.0-or-later
#include "Animals.h"
#include "Picture.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QRawFont>

QList<Animal> animals()
{
    // The head-only glyphs (bear, fox, frog ...) still show the animal; names
    // stay plain words that a child knows.
    return {
        { QStringLiteral("Ant"), U'\U0001F41C' },
        { QStringLiteral("Bat"), U'\U0001F987' },
        { QStringLiteral("Bear"), U'\U0001F43B' },
        { QStringLiteral("Bee"), U'\U0001F41D' },
        { QStringLiteral("Butterfly"), U'\U0001F98B' },
        { QStringLiteral("Camel"), U'\U0001F42B' },
        { QStringLiteral("Cat"), U'\U0001F408' },
        { QStringLiteral("Chicken"), U'\U0001F414' },
        { QStringLiteral("Cow"), U'\U0001F404' },
        { QStringLiteral("Crab"), U'\U0001F980' },
        { QStringLiteral("Crocodile"), U'\U0001F40A' },
        { QStringLiteral("Deer"), U'\U0001F98C' },
        { QStringLiteral("Dog"), U'\U0001F415' },
        { QStringLiteral("Dolphin"), U'\U0001F42C' },
        { QStringLiteral("Duck"), U'\U0001F986' },
        { QStringLiteral("Eagle"), U'\U0001F985' },
        { QStringLiteral("Elephant"), U'\U0001F418' },
        { QStringLiteral("Fish"), U'\U0001F41F' },
        { QStringLiteral("Flamingo"), U'\U0001F9A9' },
        { QStringLiteral("Fox"), U'\U0001F98A' },
        { QStringLiteral("Frog"), U'\U0001F438' },
        { QStringLiteral("Giraffe"), U'\U0001F992' },
        { QStringLiteral("Goat"), U'\U0001F410' },
        { QStringLiteral("Gorilla"), U'\U0001F98D' },
        { QStringLiteral("Goose"), U'\U0001FABF' },
        { QStringLiteral("Hedgehog"), U'\U0001F994' },
        { QStringLiteral("Hippo"), U'\U0001F99B' },
        { QStringLiteral("Horse"), U'\U0001F40E' },
        { QStringLiteral("Jellyfish"), U'\U0001FABC' },
        { QStringLiteral("Kangaroo"), U'\U0001F998' },
        { QStringLiteral("Koala"), U'\U0001F428' },
        { QStringLiteral("Ladybird"), U'\U0001F41E' },
        { QStringLiteral("Lion"), U'\U0001F981' },
        { QStringLiteral("Llama"), U'\U0001F999' },
        { QStringLiteral("Lobster"), U'\U0001F99E' },
        { QStringLiteral("Monkey"), U'\U0001F412' },
        { QStringLiteral("Moose"), U'\U0001FACE' },
        { QStringLiteral("Mouse"), U'\U0001F401' },
        { QStringLiteral("Octopus"), U'\U0001F419' },
        { QStringLiteral("Owl"), U'\U0001F989' },
        { QStringLiteral("Panda"), U'\U0001F43C' },
        { QStringLiteral("Parrot"), U'\U0001F99C' },
        { QStringLiteral("Peacock"), U'\U0001F99A' },
        { QStringLiteral("Penguin"), U'\U0001F427' },
        { QStringLiteral("Pig"), U'\U0001F416' },
        { QStringLiteral("Rabbit"), U'\U0001F407' },
        { QStringLiteral("Rhino"), U'\U0001F98F' },
        { QStringLiteral("Rooster"), U'\U0001F413' },
        { QStringLiteral("Shark"), U'\U0001F988' },
        { QStringLiteral("Sheep"), U'\U0001F411' },
        { QStringLiteral("Snail"), U'\U0001F40C' },
        { QStringLiteral("Snake"), U'\U0001F40D' },
        { QStringLiteral("Swan"), U'\U0001F9A2' },
        { QStringLiteral("Tiger"), U'\U0001F405' },
        { QStringLiteral("Turkey"), U'\U0001F983' },
        { QStringLiteral("Turtle"), U'\U0001F422' },
        { QStringLiteral("Whale"), U'\U0001F40B' },
        { QStringLiteral("Wolf"), U'\U0001F43A' },
        { QStringLiteral("Zebra"), U'\U0001F993' },
    };
}

QString emojiFamily()
{
    const QString family = QStringLiteral("Noto Color Emoji");
    return QFontDatabase::families().contains(family) ? family : QString();
}

QImage renderAnimal(const Animal &animal, const QString &family)
{
    // Drawn a little larger than the picture, then fitted: the glyph's own
    // box differs from animal to animal.
    QFont font(family);
    font.setPixelSize(480);
    if (!QRawFont::fromFont(font).supportsCharacter(animal.glyph))
        return {};
    QImage large(
        2 * SamplePicture::Size, 2 * SamplePicture::Size, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    QPainter painter(&large);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    const char32_t text[] = { animal.glyph, U'\uFE0F' };
    painter.drawText(large.rect(), Qt::AlignCenter, QString::fromUcs4(text, 2));
    painter.end();
    return SamplePicture::fitted(large);
}
