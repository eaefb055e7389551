// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "PictureFiles.h"
#include "core/Shared.h"

#include <QFileInfo>

// Stands in for sound output while a FileSound lives, and prepares a picture set in two separate
// steps: the add methods only write files, and list() alone fills the shared names, paths and
// counts.
FileSound::FileSound()
{
    Seams::setSound(this);
}

FileSound::~FileSound()
{
    Seams::setSound(nullptr);
}

bool FileSound::play(const QString &path)
{
    tried.append(QFileInfo(path).fileName());
    // A missing file has size 0 too, so it fails like an empty one, but its name is already
    // recorded.
    return QFileInfo(path).size() > 0;
}

QStringList FileSound::takeTried()
{
    QStringList taken;
    // The swap leaves tried empty, so the next call returns only later names.
    taken.swap(tried);
    return taken;
}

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
    PictureFiles::write(path, bytes);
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
    // Files are not checked, so names never written can be listed.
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
    // RGB32 pixels carry alpha 0xff, as colour.rgb() does, so whole values compare.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != wanted)
                return false;
        }
    }
    // A null image skips the loops and must not pass.
    return !rgb.isNull();
}
