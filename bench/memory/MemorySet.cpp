// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemorySet.h"
#include "BenchPhotos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

// Builds the benchmark's game set on disk, or keeps the one already there when the stamp file in
// the folder matches the wanted shape. Photos are drawn and encoded in parallel, then a few of
// them get a sound. The stamp is written last, and only when every photo and sound was written.
constexpr int Sounds = 4;
// Changes whenever what the generator writes changes, so old sets are made anew.
constexpr int Version = 1;

// Compared as a whole with the stamp on disk, so another count, size or format makes the set anew.
// The default shape gives "version 1, 255 photos of 4000 x 3000".
QString stampText(const MemorySetShape &shape)
{
    return QStringLiteral("version %1, %2 photos of %3 x %4%5\n")
        .arg(Version)
        .arg(shape.photos)
        .arg(shape.size.width())
        .arg(shape.size.height())
        .arg(shape.png ? QStringLiteral(", PNG") : QString());
}

// QSaveFile puts the file in place only at commit, so a failed write leaves no half-written file
// at path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void append16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void append32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// A short chirp as 16-bit mono PCM WAV.
QByteArray wav(int seed)
{
    constexpr int Rate = 22050;
    // 22050 * 3 / 10 = 6615 samples, 0.3 seconds.
    constexpr int Samples = Rate * 3 / 10;
    QByteArray pcm;
    // Each seed is 110 Hz higher: 440 Hz for 0, 770 Hz for 3.
    for (int i = 0; i < Samples; ++i)
        append16(pcm,
            quint16(qint16(8000 * std::sin(2 * std::numbers::pi * (440 + 110 * seed) * i / Rate))));
    QByteArray bytes("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36.
    append32(bytes, quint32(36 + pcm.size()));
    bytes += "WAVEfmt ";
    append32(bytes, 16);
    append16(bytes, 1); // PCM
    append16(bytes, 1); // mono
    append32(bytes, Rate);
    append32(bytes, Rate * 2);
    append16(bytes, 2);
    append16(bytes, 16);
    bytes += "data";
    append32(bytes, quint32(pcm.size()));
    return bytes + pcm;
}

// Empty when encoding fails, which ensureMemorySet counts as a failed file.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return QImageWriter(&buffer, "png").write(image) ? bytes : QByteArray();
}

} // namespace

QString memorySetPhotoName(int i, const MemorySetShape &shape)
{
    // The number keeps names apart once the letters repeat: 1 gives "B photo 001.jpg", 27 gives "B
    // photo 027.jpg".
    return QStringLiteral("%1 photo %2.%3")
        .arg(QChar(u'A' + i % 26))
        .arg(i, 3, 10, QChar(u'0'))
        .arg(shape.png ? QStringLiteral("png") : QStringLiteral("jpg"));
}

bool ensureMemorySet(const QString &folder, const MemorySetShape &shape)
{
    const QString stamp = QDir(folder).filePath(QStringLiteral("made"));
    QFile made(stamp);
    if (made.open(QIODevice::ReadOnly) && made.readAll() == stampText(shape).toUtf8())
        return true;
    made.close();
    QDir set(QDir(folder).filePath(QStringLiteral("Set 1")));
    if (set.exists() && !set.removeRecursively())
        return false;
    if (!set.mkpath(QStringLiteral(".")))
        return false;

    // Every fifth photo a portrait stored sideways, as phones keep them.
    std::vector<int> indices(shape.photos);
    std::iota(indices.begin(), indices.end(), 0);
    // Atomic because the workers clear it from several threads.
    std::atomic<bool> written { true };
    QtConcurrent::blockingMap(indices, [&](int i) {
        const QImage image = BenchPhotos::photo(i, shape.size);
        const QByteArray bytes
            = shape.png ? png(image) : BenchPhotos::phoneJpeg(image, i % 5 == 4 ? 6 : 1);
        if (bytes.isEmpty() || !writeFile(set.filePath(memorySetPhotoName(i, shape)), bytes))
            written = false;
    });
    for (int i = 0; i < Sounds && i < shape.photos; ++i) {
        QString name = memorySetPhotoName(i, shape);
        // A sound takes its photo's base name: "A photo 000.wav" beside "A photo 000.jpg".
        name = name.left(name.lastIndexOf(u'.')) + QStringLiteral(".wav");
        if (!writeFile(set.filePath(name), wav(i)))
            written = false;
    }
    return written && writeFile(stamp, stampText(shape).toUtf8());
}
