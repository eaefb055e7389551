// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureRead.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace {

// Premultiplied white of any alpha becomes fully transparent.
void makeWhiteTransparent(QImage &image)
{
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (qRed(p) == a && qGreen(p) == a && qBlue(p) == a)
                line[x] = 0;
        }
    }
}

// Libjpeg fills a cut-short file with grey and reports success; a picture
// half grey is not what the set holds, so such a file counts as unreadable.
bool jpegFileIsComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (const uchar *mapped = file.map(0, size))
        return JpegIsComplete(mapped, size);
    const QByteArray bytes = file.readAll();
    return JpegIsComplete(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
}

// A reader left to find the format asks every image plugin whether it knows
// the file's suffix, and so loads them all. Named from the suffix, the reader
// takes the built-in handler or loads just the one plugin; only a file whose
// suffix does not match its contents goes through the whole probe.
void openNamedBySuffix(QImageReader &reader, const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(suffix);
        reader.setFileName(path);
        if (reader.canRead())
            return;
        reader.setAutoDetectImageFormat(true);
        reader.setFormat({});
    }
    reader.setFileName(path);
}

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// The length field of a marker segment at p (just after the marker), or -1.
qint64 segmentLength(const uchar *p, const uchar *end)
{
    if (end - p < 2)
        return -1;
    const qint64 length = (qint64(p[0]) << 8) | p[1];
    return length < 2 || length > end - p ? -1 : length;
}

} // namespace

bool readsWhole(const QSize &shown, const QSize &box)
{
    if (!box.isValid())
        return true;
    const QRect fit = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0);
    return fit.width() >= shown.width() && fit.height() >= shown.height();
}

std::optional<Picture> readPicture(
    const QString &path, const QSize &box, bool whiteTransparent, Scaling scaling)
{
    QImageReader reader;
    openNamedBySuffix(reader, path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > MaxPicturePixels)
        return Picture {};
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? stored.transposed() : stored;
    if (stored.isValid() && !readsWhole(shown, box)) {
        if (scaling == Scaling::NoneOrSkip)
            return std::nullopt;
        const QRect fit = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0);
        // The reader scales before it turns the picture upright.
        const QSize scaled = fit.size().expandedTo(QSize(1, 1));
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    if (isJpeg(reader.format()) && !jpegFileIsComplete(path))
        return Picture {};
    QImage image = reader.read();
    if (image.isNull())
        return Picture {};
    if (whiteTransparent)
        makeWhiteTransparent(image);
    else
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return Picture { image, stored.isValid() ? shown : image.size(), path };
}

Picture readPicture(const QString &path, const QSize &box, bool whiteTransparent)
{
    return *readPicture(path, box, whiteTransparent, Scaling::ToBox);
}

bool JpegIsComplete(const uchar *data, qint64 size)
{
    const uchar *p = data;
    const uchar *end = data + size;
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    p += 2;
    bool inScan = false;
    while (p < end) {
        if (inScan) {
            // Entropy-coded data: FF is followed by 00 (a stuffed byte),
            // D0..D7 (restart) or FF (fill) unless a marker begins.
            p = static_cast<const uchar *>(std::memchr(p, 0xFF, end - p));
            if (!p || end - p < 2)
                return false;
            const uchar next = p[1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                p += next == 0xFF ? 1 : 2;
                continue;
            }
            inScan = false;
            continue;
        }
        if (end - p < 2 || p[0] != 0xFF)
            return false;
        while (end - p > 2 && p[1] == 0xFF)
            ++p; // fill bytes before a marker
        const uchar marker = p[1];
        p += 2;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        const qint64 length = segmentLength(p, end);
        if (length < 0)
            return false;
        p += length;
        inScan = marker == 0xDA;
    }
    return false;
}
