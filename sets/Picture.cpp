// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picture.h"
#include "pictures/StripPng.h"

#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace SamplePicture {

QImage canvas()
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QRect drawnPart(const QImage &image)
{
    // The edges start inside out, so the first visible pixel sets all four; right stays -1 when
    // there is none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Both corner points belong to the QRect: columns 10 to 19 give a width of 10.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage fitted(const QImage &image)
{
    QImage result = canvas();
    // drawnPart reads rows as 32-bit QRgb, so other formats must be converted first.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect part = drawnPart(source);
    if (part.isEmpty())
        return result;
    const QSize room(Size - 2 * Margin, Size - 2 * Margin);
    // The room is 480 x 480: a 100 x 50 part grows to 480 x 240 and lands at (16, 136).
    const QSize size = part.size().scaled(room, Qt::KeepAspectRatio);
    const QRect target(
        (Size - size.width()) / 2, (Size - size.height()) / 2, size.width(), size.height());
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, source, part);
    return result;
}

void keepWhitesVisible(QImage &image)
{
    // Work on straight colours: in premultiplied form a half-transparent edge
    // pixel would not look white.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Only near-white pixels change, so the other colours stay as drawn.
    constexpr int nearWhite = 240, step = 12;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // The darkest channel must be above 240, so the subtraction cannot go below zero: 255
            // becomes 243. That is still near white, so a second pass would darken it again, to
            // 231.
            if (qAlpha(pixel) == 0
                || std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) }) <= nearWhite)
                continue;
            line[x] = qRgba(
                qRed(pixel) - step, qGreen(pixel) - step, qBlue(pixel) - step, qAlpha(pixel));
        }
    }
}

namespace {

QByteArray bigEndian(quint32 value)
{
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&big), 4);
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    png += bigEndian(quint32(data.size()));
    png += typed;
    png += bigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

// The filtered row (filter type first) that the most common choice of a
// PNG writer picks: the least sum of the bytes as signed numbers. None or
// Sub only on a strip's first row.
QByteArray filteredRow(const uchar *row, const uchar *above, int bytes, bool first)
{
    QByteArray best;
    long bestSum = -1;
    for (int type = 0; type <= (first ? 1 : 4); ++type) {
        QByteArray out(bytes + 1, Qt::Uninitialized);
        out[0] = char(type);
        long sum = 0;
        for (int i = 0; i < bytes; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= 4 ? above[i - 4] : 0;
            int predicted = 0;
            if (type == 1)
                predicted = a;
            else if (type == 2)
                predicted = b;
            else if (type == 3)
                predicted = (a + b) / 2;
            else if (type == 4)
                predicted = StripPng::paeth(a, b, c);
            const auto value = uchar(row[i] - predicted);
            out[i + 1] = char(value);
            sum += value < 128 ? value : 256 - value;
        }
        if (bestSum < 0 || sum < bestSum) {
            bestSum = sum;
            best = out;
        }
    }
    return best;
}

} // namespace

QByteArray stripPng(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    const int width = image.width();
    const int height = image.height();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR",
        bigEndian(quint32(width)) + bigEndian(quint32(height))
            + QByteArray("\x08\x06\x00\x00\x00", 5));
    appendChunk(png, StripPng::Chunk, bigEndian(quint32(StripPng::Rows)));
    z_stream zip {};
    if (deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const int bytes = width * 4;
    for (int top = 0; top < height; top += StripPng::Rows) {
        const int end = std::min(top + StripPng::Rows, height);
        QByteArray strip;
        for (int y = top; y < end; ++y) {
            QByteArray row = filteredRow(image.constScanLine(y),
                y > top ? image.constScanLine(y - 1) : nullptr, bytes, y == top);
            zip.next_in = reinterpret_cast<Bytef *>(row.data());
            zip.avail_in = uInt(row.size());
            const int flush = y + 1 < end ? Z_NO_FLUSH : end < height ? Z_FULL_FLUSH : Z_FINISH;
            do {
                char out[65536];
                zip.next_out = reinterpret_cast<Bytef *>(out);
                zip.avail_out = sizeof out;
                deflate(&zip, flush);
                strip.append(out, int(sizeof out - zip.avail_out));
            } while (zip.avail_out == 0);
        }
        appendChunk(png, "IDAT", strip);
    }
    deflateEnd(&zip);
    appendChunk(png, "IEND", {});
    return png;
}

bool save(QImage image, const QString &path)
{
    keepWhitesVisible(image);
    const QByteArray png = stripPng(image);
    QSaveFile file(path);
    return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size()
        && file.commit();
}

} // namespace SamplePicture
