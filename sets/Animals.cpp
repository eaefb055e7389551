// SPDX-License-Identifier: GPL-3.0-or-later
#include "Animals.h"
#include "Picture.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// The part `viewBox` of the drawing, stretched over `target` of `image`.
void draw(QSvgRenderer &renderer, const QRectF &viewBox, QImage &image, const QRectF &target)
{
    renderer.setViewBox(viewBox);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
}

QImage transparent(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QSize withLongSide(const QSizeF &size, qreal longSide)
{
    return (size * longSide / std::max(size.width(), size.height())).toSize().expandedTo({ 1, 1 });
}

} // namespace

QImage renderAnimal(const QString &svgPath, QString &error)
{
    QSvgRenderer renderer;
    if (!renderer.load(svgPath) || !renderer.isValid()) {
        error = QStringLiteral("not a drawing Qt can read");
        return {};
    }
    // A small first pass finds what the drawing covers (outlines included),
    // so the art need not fill its view box exactly; one pixel of slack for
    // the coarse scale.
    const QRectF box = renderer.viewBoxF();
    QImage probe = transparent(withLongSide(box.size(), SamplePicture::Size));
    draw(renderer, box, probe, probe.rect());
    const QRect part = SamplePicture::drawnPart(probe).adjusted(-1, -1, 1, 1);
    if (box.isEmpty() || part.isEmpty()) {
        error = QStringLiteral("the drawing is empty");
        return {};
    }
    const qreal unit = box.width() / probe.width();
    const QRectF covered(box.x() + part.x() * unit, box.y() + part.y() * unit, part.width() * unit,
        part.height() * unit);

    // Rounding to whole pixels stretches the drawing by less than a pixel.
    constexpr int margin = SamplePicture::LargeMargin;
    const QSize inner = withLongSide(covered.size(), SamplePicture::LargeSide - 2 * margin);
    QImage picture = transparent(inner + QSize(2 * margin, 2 * margin));
    draw(renderer, covered, picture, QRectF(QPointF(margin, margin), inner));
    return picture;
}
