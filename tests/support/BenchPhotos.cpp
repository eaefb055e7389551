// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchPhotos.h"
#include "PictureFiles.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

namespace BenchPhotos {

// Paints a picture that depends only on seed and size, then adds noise to every pixel so that the
// JPEG encoder has real detail to store. phoneJpeg turns such an image into bytes and gives an
// empty array when writing fails.
QImage photo(int seed, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB32);
    QPainter g(&image);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 150) % 360, 200, 90));
    g.fillRect(image.rect(), sky);
    g.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        g.setBrush(QColor::fromHsv((seed * 11 + i * 29) % 360, 160, 200));
        // Positions wrap at the picture's edges, and the radii scale with its size: the first
        // ellipse is 150 wide at 4000 pixels, 75 at 2000.
        g.drawEllipse(QPoint((i * 397 + seed * 131) % w, (i * 211 + seed * 71) % h),
            (150 + i * 7) * w / 4000, (100 + i * 5) * h / 3000);
    }
    g.end();
    // This xorshift generator would never leave zero, so it starts from a large constant plus the
    // seed.
    quint32 state = 2463534242u + seed;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Between -8 and 7, the same for all three channels; the clamp turns 250 + 7 into 255
            // where a byte would wrap.
            const int n = int(state & 15) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

QByteArray phoneJpeg(const QImage &image, int orientation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image))
        return {};
    if (orientation == 1)
        return bytes;
    return PictureFiles::withExifOrientation(bytes, orientation);
}

} // namespace BenchPhotos
