// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "Files.h"
#include "PictureFiles.h"
#include "core/Menu.h"
#include "core/Shared.h"
#include "games/GameWindow.h"

#include <QPainter>
#include <QTest>

// Prepares set 1 on disk and in the shared lists the games read, and opens and paints game windows
// for pixel checks. Adding a file and listing it are separate steps: add() only writes, and list()
// only fills the globals, so a test can list files that do not exist.
GameSet::GameSet(const TestEnvironment &env)
    : dir(env.makeSet(1))
{
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
}

QString GameSet::add(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    writeFile(path, bytes);
    return path;
}

QString GameSet::addPicture(const QString &name, QColor colour)
{
    return add(name, PictureFiles::png(QSize(200, 100), colour));
}

QString GameSet::addSound(const QString &name)
{
    return add(name, "sound");
}

void GameSet::list(const QStringList &pictures, const QStringList &sounds) const
{
    // Slots beyond the new count keep their old names; only the count marks them as unused.
    AnzahlBild = pictures.size();
    for (int i = 0; i < pictures.size(); ++i) {
        BildName[i] = pictures.at(i);
        BildPfad[i] = dir.filePath(pictures.at(i));
    }
    AnzahlTon = sounds.size();
    for (int i = 0; i < sounds.size(); ++i) {
        TonName[i] = sounds.at(i);
        TonPfad[i] = dir.filePath(sounds.at(i));
    }
}

bool showsOnly(const QImage &image, QColor colour)
{
    // RGB32 makes each pixel opaque, as colour.rgb() is, so whole words can be compared and the
    // image's own alpha plays no part.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != wanted)
                return false;
        }
    }
    return !rgb.isNull();
}

QColor pictureColour(int i)
{
    // Picture 10 gets hue 370 % 360 = 10 and value 60 + 530 % 160 = 110. The way through rgb()
    // gives an RGB colour, since QColor's == also compares the colour model.
    return QColor(QColor::fromHsv((i * 37) % 360, 200, 60 + (i * 53) % 160).rgb());
}

void makePictureSet(const TestEnvironment &env, int count, bool writeFiles)
{
    GameSet set(env);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("Pic%1.png").arg(i, 2, 10, QLatin1Char('0'));
        if (writeFiles)
            set.addPicture(names.last(), pictureColour(i));
    }
    set.list(names);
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
    PrefVollbild = true;
    game.showMenuBarPerFullScreen();
    game.resize(area);
    game.show();
    if (!QTest::qWaitForWindowExposed(&game) || game.clientArea()->size() != area)
        return false;
    game.Event_Open();
    return true;
}

QImage paintCanvas(GameWindow &game, int index, QSize size)
{
    // A new QImage holds undefined pixels, so it is cleared before painting.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    game.Bild_Paint(index, g);
    return image;
}

bool isClear(const QImage &image)
{
    // An image without pixels counts as clear, while showsOnly() answers false for a null one.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != 0)
                return false;
        }
    }
    return true;
}
