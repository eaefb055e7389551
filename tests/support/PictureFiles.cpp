// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFiles.h"
#include "Crc32.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

namespace PictureFiles {

namespace {
// Builds small image files in memory, either through Qt's image writer or byte by byte where a
// test needs a header the writer would not produce. The hand-made parts share the big-endian
// helpers, as JPEG and PNG both store numbers high byte first. The JPEG variants start from
// finished JPEG bytes and insert or overwrite fields, while the PNG ones assemble chunks with
// their checksums.
QByteArray encode(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// Keeps the low 16 bits, so 65535 is the largest value that survives.
QByteArray bigEndian16(int value)
{
    QByteArray bytes(2, 0);
    qToBigEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, 0);
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}
} // namespace

QByteArray jpeg(QSize size, QColor colour, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The band is a tenth of the height but at least one row: 20 rows of 200, 1 of 5. The
    // temporary painter is gone after this statement, before the image is encoded.
    QPainter(&image).fillRect(0, 0, size.width(), qMax(1, size.height() / 10), Qt::red);
    return encode(image, "jpeg", progressive);
}

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return encode(image, "png");
}

QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    // MM declares big-endian order, and the final 8 is the offset of the first directory, right
    // behind this header.
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    tiff += bigEndian16(1); // one entry
    tiff += bigEndian16(0x0112) + bigEndian16(3) + bigEndian32(1); // orientation, short, 1
    // A short fills the first half of the 4-byte value field; two zero bytes pad the rest.
    tiff += bigEndian16(orientation) + QByteArray(2, 0);
    tiff += bigEndian32(0); // no next directory
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker: a 32-byte body is stored as
    // 34.
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + bigEndian16(body.size() + 2) + body;
    // The segment goes directly behind the two-byte start marker, so the input must begin with
    // that marker.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

QByteArray jpegClaiming(int width, int height)
{
    QByteArray bytes = jpeg(QSize(16, 16));
    // FF C0 marks a baseline frame, which is why the source picture must not be progressive.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    // FF C0, length (2), precision (1), height (2), width (2)
    bytes.replace(sof + 5, 2, bigEndian16(height));
    bytes.replace(sof + 7, 2, bigEndian16(width));
    return bytes;
}

QByteArray pngHeaderClaiming(int width, int height)
{
    // The type is included here because the checksum covers it, while the stored length of 13
    // counts only the data after it.
    QByteArray ihdr = QByteArray("IHDR") + bigEndian32(width) + bigEndian32(height)
        + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + ihdr + bigEndian32(crc32(ihdr));
}

// Writes opaque RGB, so the colour's alpha is dropped. A 2 × 2 picture has two rows of 1 + 6
// bytes, 14 in all before compression.
QByteArray pngByHand(QSize size, QColor colour)
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) -> QByteArray {
        const QByteArray body = type + data;
        return bigEndian32(data.size()) + body + bigEndian32(crc32(body));
    };
    const char rgb[] = { char(colour.red()), char(colour.green()), char(colour.blue()) };
    // Each row: no filter, then its pixels.
    const QByteArray row = QByteArray(1, 0) + QByteArray(rgb, 3).repeated(size.width());
    // qCompress puts the length before the zlib stream.
    const QByteArray pixels = qCompress(row.repeated(size.height())).mid(4);
    const QByteArray header = bigEndian32(size.width()) + bigEndian32(size.height())
        + QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", pixels)
        + chunk("IEND", {});
}

QByteArray randomBytes(int count)
{
    // The fixed seed gives the same bytes on every run.
    QRandomGenerator generator(4711);
    QByteArray bytes(count, 0);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace PictureFiles
