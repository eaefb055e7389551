// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoardSupport.h"
#include "core/Menu.h"
#include "core/Shared.h"
#include "games/GameWindow.h"

#include <QDir>
#include <QPainter>
#include <QTest>

// Prepares picture and sound lists for the board tests, opens a game window at an exact size and
// reads back what one card paints. The lists are shared globals, so a test fills them before it
// calls openAt. paintCanvas and isClear work as a pair: pixels nothing painted stay zero.
QColor pictureColour(int i)
{
    // Passing through rgb() makes it an RGB colour: QColor's == also compares the colour model,
    // and pixelColor() returns RGB.
    return QColor(QColor::fromHsv((i * 37) % 360, 200, 60 + (i * 53) % 160).rgb());
}

void makePictureSet(const TestEnvironment &env, int count, bool writeFiles)
{
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
    const QDir set(env.makeSet(1));
    AnzahlBild = count;
    for (int i = 0; i < count; ++i) {
        BildName[i] = QStringLiteral("Pic%1.png").arg(i, 2, 10, QLatin1Char('0'));
        BildPfad[i] = set.filePath(BildName[i]);
        // Without files the pictures still count and have paths, but loading one fails.
        if (writeFiles) {
            QImage picture(200, 100, QImage::Format_RGB32);
            picture.fill(pictureColour(i));
            picture.save(BildPfad[i]);
        }
    }
}

void listSounds(const TestEnvironment &env, int count)
{
    const QDir set(env.makeSet(1));
    AnzahlTon = count;
    for (int i = 0; i < count; ++i) {
        TonName[i] = QStringLiteral("Sound%1.wav").arg(i);
        TonPfad[i] = set.filePath(TonName[i]);
    }
}

bool openAt(GameWindow &game, QSize area)
{
    // With the menu bar hidden the client area gets the window's whole height, so it can equal the
    // requested area.
    PrefVollbild = true;
    game.ZeigeMenuNachVollbild();
    game.resize(area);
    game.show();
    if (!QTest::qWaitForWindowExposed(&game) || game.clientArea()->size() != area)
        return false;
    game.Event_Open();
    return true;
}

QImage paintCanvas(GameWindow &game, int index, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    game.Bild_Paint(index, g);
    return image;
}

bool isClear(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != 0)
                return false;
        }
    }
    return true;
}
