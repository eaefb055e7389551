// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picture.h"

#include <QPainter>

#include <algorithm>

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

bool save(QImage image, const QString &path)
{
    // Works on the by-value copy, so the caller's picture keeps its whites.
    keepWhitesVisible(image);
    return image.save(path, "PNG");
}

} // namespace SamplePicture
