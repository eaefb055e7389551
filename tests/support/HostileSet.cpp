// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostileSet.h"
#include "Files.h"
#include "PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A PNG whose header claims width × height, followed by an empty data chunk
// and the end: the reader learns the size, and only decoding would fail.
QByteArray pngClaiming(int width, int height)
{
    return PictureFiles::pngHeaderClaiming(width, height)
        + QByteArray("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12)
        + QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
}
} // namespace

QList<HostileItem> makeHostileSet(const QDir &set, bool bulk)
{
    const QByteArray photo = PictureFiles::jpeg(QSize(320, 240));
    const QByteArray small = PictureFiles::png(QSize(24, 16), QColor(200, 60, 40));
    auto put = [&set](const QString &name, const QByteArray &bytes) {
        writeFile(set.filePath(name), bytes);
        return name;
    };

    QList<HostileItem> items {
        { put(QStringLiteral("leer.png"), {}), false },
        { put(QStringLiteral("zufall.jpg"), PictureFiles::randomBytes(4096)), false },
        { put(QStringLiteral("halb.jpg"), photo.left(photo.size() / 2)), false },
        { put(QStringLiteral("riesig.png"), pngClaiming(30000, 30000)), false },
        { put(QStringLiteral("riesig.jpg"), PictureFiles::jpegClaiming(30000, 30000)), false },
        { put(QStringLiteral("Bär mit \"Hut\" und 'Schal'.png"), small), true },
        { put(QStringLiteral("Zeile\nzwei.png"), small), true },
        { put(QStringLiteral(" Leer zeichen .jpg"), photo), true },
        { put(QStringLiteral("Ölkanne.JPG"), photo), true },
        { put(QStringLiteral("Hund.png"), small), true },
        { put(QStringLiteral("L") + QString(240, QLatin1Char('a')) + QStringLiteral(".png"), small),
            true },
    };
    // Text that calls itself the dog's sound, and a praise sound that is one.
    put(QStringLiteral("Hund.mp3"), "Woof! (this is no sound, only text)\n");
    put(QStringLiteral("Lob.wav"), QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));

    set.mkdir(QStringLiteral("x.png"));
    items.append({ QStringLiteral("x.png"), false });
    const QString locked = put(QStringLiteral("geheim.png"), small);
    QFile::setPermissions(set.filePath(locked), {});
    // Root reads it all the same.
    items.append({ locked, QFileInfo(set.filePath(locked)).isReadable() });
    QFile::link(QStringLiteral("schleife.png"), set.filePath(QStringLiteral("schleife.png")));
    QFile::link(QStringLiteral("kreis2.png"), set.filePath(QStringLiteral("kreis1.png")));
    QFile::link(QStringLiteral("kreis1.png"), set.filePath(QStringLiteral("kreis2.png")));
    QFile::link(QStringLiteral("fehlt.png"), set.filePath(QStringLiteral("weg.png")));
    for (const char *link : { "schleife.png", "kreis1.png", "kreis2.png", "weg.png" })
        items.append({ QLatin1String(link), false });

    // Named to sort after nearly all of the above, so the games' list (by
    // name, at most 255) holds those and fills up with these.
    if (bulk) {
        for (int i = 0; i < BulkPictures; ++i)
            put(QStringLiteral("zz Bild %1.png").arg(i, 3, 10, QLatin1Char('0')), small);
    }
    return items;
}
