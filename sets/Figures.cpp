// SPDX-License-Identifier: GPL-3.0-or-later
#include "Figures.h"
#include "Picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

// Bright, clear colours; nothing pure white, which the games leave out.
const QColor Outline(0x37, 0x47, 0x4f);
const QColor Red(0xe5, 0x39, 0x35);
const QColor Orange(0xfb, 0x8c, 0x00);
const QColor Yellow(0xfd, 0xd8, 0x35);
const QColor Green(0x43, 0xa0, 0x47);
const QColor DarkGreen(0x2e, 0x7d, 0x32);
const QColor Blue(0x1e, 0x88, 0xe5);
const QColor Sky(0x81, 0xd4, 0xfa);
const QColor Purple(0x8e, 0x24, 0xaa);
const QColor Pink(0xec, 0x40, 0x7a);
const QColor Brown(0x8d, 0x5a, 0x3c);
const QColor Tan(0xe0, 0xa9, 0x6d);
const QColor Cream(0xf5, 0xde, 0xb3);

// Sets outline and fill together; both stay in force for all later shapes until they are set
// again. The width is in canvas units, so it grows with the scale that renderFigure sets.
void style(QPainter &p, const QColor &fill, qreal width = 10)
{
    p.setPen(QPen(Outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

// Lets the figures write their corners as plain braces; drawPolygon joins the last corner to the
// first.
QPolygonF polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

// One outline around overlapping ellipses (a cloud, a tree's crown).
QPainterPath blob(std::initializer_list<QRectF> ellipses)
{
    QPainterPath result;
    for (const QRectF &box : ellipses) {
        QPainterPath part;
        part.addEllipse(box);
        // Merges the areas, so edges inside the shape vanish; ellipses merely added to one path
        // would be stroked there too.
        result = result.united(part);
    }
    return result;
}

// Steps through 2 * points corners, switching between the outer and inner radius. The first corner
// points straight up, as y grows downwards. With 5 points the step is 36 degrees: a tip at -90, a
// notch at -54, the next tip at -18.
QPolygonF starPolygon(QPointF centre, qreal outer, qreal inner, int points)
{
    QPolygonF star;
    for (int i = 0; i < 2 * points; ++i) {
        const qreal radius = i % 2 ? inner : outer;
        const qreal angle = -M_PI / 2 + i * M_PI / points;
        star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return star;
}

void apple(QPainter &p)
{
    // The stem comes first so that the body, drawn later, covers its lower end.
    style(p, Brown);
    p.drawRoundedRect(QRectF(244, 40, 24, 110), 10, 10);
    style(p, Green);
    QPainterPath leaf;
    leaf.moveTo(262, 110);
    leaf.cubicTo(300, 40, 370, 40, 400, 70);
    leaf.cubicTo(370, 120, 300, 130, 262, 110);
    p.drawPath(leaf);
    QPainterPath body;
    // The path runs clockwise from the dip at the top and ends on the same point, so it needs no
    // closing line.
    body.moveTo(256, 150);
    body.cubicTo(330, 100, 460, 130, 460, 270);
    body.cubicTo(460, 400, 360, 480, 300, 470);
    body.cubicTo(280, 466, 232, 466, 212, 470);
    body.cubicTo(150, 480, 52, 400, 52, 270);
    body.cubicTo(52, 130, 182, 100, 256, 150);
    style(p, Red);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xef, 0x9a, 0x9a));
    p.drawEllipse(QRectF(110, 200, 50, 90));
}

void ball(QPainter &p)
{
    const QRectF box(40, 40, 432, 432);
    const QColor colours[] = { Red, Yellow, Blue, Green, Orange, Purple };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(colours[i]);
        // Angles are in sixteenths of a degree, anticlockwise from three o'clock: slice 1 starts
        // at 960, which is 60 degrees. Six slices of 60 fill the circle.
        p.drawPie(box, i * 60 * 16, 60 * 16);
    }
    style(p, Cream);
    p.drawEllipse(QPointF(256, 256), 50, 50);
    // Without a brush the rim is stroked over the slices instead of painting them out.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box);
    p.setBrush(QColor(255, 255, 255, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(120, 100, 90, 60));
}

void balloon(QPainter &p)
{
    p.setPen(QPen(Outline, 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath string;
    // The string starts inside the knot, which is drawn after it and hides its end; the balloon in
    // turn hides the tip of the knot.
    string.moveTo(256, 370);
    string.cubicTo(300, 410, 210, 440, 256, 490);
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    style(p, Red);
    p.drawPolygon(polygon({ { 256, 350 }, { 232, 380 }, { 280, 380 } }));
    p.drawEllipse(QRectF(116, 24, 280, 336));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xef, 0x9a, 0x9a));
    p.drawEllipse(QRectF(170, 80, 50, 90));
}

void boat(QPainter &p)
{
    style(p, Brown);
    p.drawLine(QPointF(256, 40), QPointF(256, 340));
    style(p, Red);
    p.drawPolygon(polygon({ { 270, 50 }, { 270, 320 }, { 440, 320 } }));
    style(p, Yellow);
    p.drawPolygon(polygon({ { 242, 100 }, { 242, 320 }, { 100, 320 } }));
    style(p, Brown);
    p.drawPolygon(polygon({ { 40, 340 }, { 472, 340 }, { 400, 440 }, { 112, 440 } }));
    p.setPen(QPen(Blue, 16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath waves;
    waves.moveTo(30, 470);
    // Each pass adds one wave 90 wide, pulled up to 440 and then down to 500. x takes 30, 120,
    // 210, 300 and 390, so the line ends at 480.
    for (int x = 30; x < 480; x += 90)
        waves.cubicTo(x + 22, 440, x + 68, 500, x + 90, 470);
    p.drawPath(waves);
}

void car(QPainter &p)
{
    style(p, Red);
    p.drawPolygon(polygon({ { 140, 140 }, { 350, 140 }, { 410, 250 }, { 90, 250 } }));
    // Starts 10 above the cabin's lower edge, so that edge is covered and the two parts join.
    p.drawRoundedRect(QRectF(30, 240, 452, 130), 40, 40);
    style(p, Sky, 8);
    p.drawPolygon(polygon({ { 160, 165 }, { 240, 165 }, { 240, 240 }, { 125, 240 } }));
    p.drawPolygon(polygon({ { 265, 165 }, { 335, 165 }, { 380, 240 }, { 265, 240 } }));
    style(p, Yellow, 6);
    p.drawEllipse(QRectF(440, 270, 30, 30));
    for (qreal x : { 90.0, 310.0 }) {
        style(p, Outline);
        p.drawEllipse(QRectF(x, 310, 112, 112));
        style(p, QColor(0xb0, 0xbe, 0xc5), 6);
        // The hub is 48 wide in a wheel of 112, so an offset of (112 - 48) / 2 = 32 centres it.
        p.drawEllipse(QRectF(x + 32, 342, 48, 48));
    }
}

void circle(QPainter &p)
{
    style(p, Blue, 12);
    p.drawEllipse(QRectF(56, 56, 400, 400));
}

void cloud(QPainter &p)
{
    // The last, flat ellipse reaches down to 380 like the two outer ones and fills the underside
    // between them.
    const QPainterPath path = blob({ QRectF(40, 220, 180, 160), QRectF(120, 120, 200, 200),
        QRectF(250, 160, 170, 170), QRectF(320, 240, 150, 140), QRectF(150, 270, 220, 110) });
    style(p, QColor(0xb3, 0xe5, 0xfc));
    p.drawPath(path);
    p.setPen(QPen(Blue, 14, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : { 150.0, 256.0, 362.0 })
        p.drawLine(QPointF(x, 410), QPointF(x - 20, 460));
}

void diamond(QPainter &p)
{
    const QPolygonF gem
        = polygon({ { 146, 110 }, { 366, 110 }, { 456, 210 }, { 256, 440 }, { 56, 210 } });
    style(p, QColor(0x4d, 0xd0, 0xe1));
    p.drawPolygon(gem);
    style(p, QColor(0x80, 0xde, 0xea), 6);
    p.drawPolygon(polygon({ { 146, 110 }, { 206, 210 }, { 306, 210 }, { 366, 110 } }));
    p.setBrush(Qt::NoBrush);
    // These lines end on corners of the gem and of the facet above, so moving a corner there means
    // moving it here too.
    p.drawLine(QPointF(56, 210), QPointF(456, 210));
    p.drawLine(QPointF(206, 210), QPointF(256, 440));
    p.drawLine(QPointF(306, 210), QPointF(256, 440));
}

void drum(QPainter &p)
{
    style(p, Brown, 12);
    p.drawLine(QPointF(140, 40), QPointF(260, 170));
    p.drawLine(QPointF(372, 40), QPointF(252, 170));
    style(p, Red);
    QPainterPath body;
    body.moveTo(96, 200);
    body.lineTo(96, 400);
    // At 180 degrees the arc begins at (96, 400), where the line ended; it runs anticlockwise
    // through the bottom to (416, 400).
    body.arcTo(QRectF(96, 360, 320, 80), 180, 180);
    body.lineTo(416, 200);
    body.closeSubpath();
    p.drawPath(body);
    style(p, Yellow, 8);
    QPolygonF zigzag;
    // Nine points, 40 apart from x = 96 to 416: even ones at the top, odd ones at the bottom.
    for (int i = 0; i <= 8; ++i)
        zigzag << QPointF(96 + i * 40, i % 2 ? 400 : 250);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(zigzag);
    // The skin comes last: it hides the straight top edge of the body and the lower ends of the
    // sticks.
    style(p, Cream);
    p.drawEllipse(QRectF(96, 160, 320, 80));
}

void flower(QPainter &p)
{
    style(p, Green);
    p.drawRoundedRect(QRectF(244, 250, 24, 240), 10, 10);
    QPainterPath leaf;
    leaf.moveTo(256, 420);
    leaf.cubicTo(300, 340, 380, 340, 410, 360);
    leaf.cubicTo(380, 420, 300, 430, 256, 420);
    p.drawPath(leaf);
    style(p, Pink);
    const QPointF centre(256, 200);
    for (int i = 0; i < 6; ++i) {
        // Each petal turns from the unrotated state. Without the restore the angles would add up:
        // 0, 60, 180 and so on.
        p.save();
        p.translate(centre);
        p.rotate(i * 60);
        // In the turned coordinates the petal reaches from 30 to 170 above the centre; the yellow
        // disc of radius 60 later covers its inner end.
        p.drawEllipse(QRectF(-50, -170, 100, 140));
        p.restore();
    }
    style(p, Yellow);
    p.drawEllipse(centre, 60, 60);
}

void gift(QPainter &p)
{
    style(p, Purple);
    p.drawRect(QRectF(96, 230, 320, 230));
    p.drawRect(QRectF(76, 170, 360, 70));
    style(p, Yellow, 8);
    p.drawRect(QRectF(232, 170, 48, 290));
    p.drawEllipse(QRectF(140, 80, 116, 90));
    p.drawEllipse(QRectF(256, 80, 116, 90));
    // The knot is centred on x = 256, where the two loops meet, and covers the joint.
    p.drawEllipse(QRectF(230, 130, 52, 52));
}

void heart(QPainter &p)
{
    QPainterPath path;
    // Left and right mirror each other about x = 256: a point at x has its partner at 512 - x,
    // such as 200 and 312 or 40 and 472. Change them in pairs to keep the heart even.
    path.moveTo(256, 140);
    path.cubicTo(200, 40, 40, 60, 48, 200);
    path.cubicTo(56, 320, 200, 390, 256, 460);
    path.cubicTo(312, 390, 456, 320, 464, 200);
    path.cubicTo(472, 60, 312, 40, 256, 140);
    style(p, Red, 12);
    p.drawPath(path);
}

void house(QPainter &p)
{
    // The chimney goes before the roof, whose slope then cuts off its lower end.
    style(p, Brown);
    p.drawRect(QRectF(330, 70, 50, 110));
    style(p, Yellow);
    p.drawRect(QRectF(96, 230, 320, 240));
    style(p, Red);
    // The roof's base lies 20 below the top of the walls and hides their upper edge.
    p.drawPolygon(polygon({ { 56, 250 }, { 256, 60 }, { 456, 250 } }));
    style(p, Brown);
    p.drawRoundedRect(QRectF(216, 340, 80, 130), 10, 10);
    style(p, Sky, 8);
    p.drawRect(QRectF(126, 280, 70, 70));
    p.drawRect(QRectF(316, 280, 70, 70));
}

void iceCream(QPainter &p)
{
    // Painted from the bottom up: each scoop covers the top of what lies under it, and the lower
    // scoop also hides where the waffle lines begin.
    style(p, Tan);
    p.drawPolygon(polygon({ { 166, 260 }, { 346, 260 }, { 256, 490 } }));
    p.setPen(QPen(Brown, 5));
    p.drawLine(QPointF(200, 270), QPointF(300, 420));
    p.drawLine(QPointF(310, 270), QPointF(220, 420));
    style(p, QColor(0xa1, 0x88, 0x7f));
    p.drawEllipse(QRectF(146, 170, 220, 140));
    style(p, Pink);
    p.drawEllipse(QRectF(156, 60, 200, 180));
    style(p, Red);
    p.drawEllipse(QRectF(236, 24, 44, 44));
}

void kite(QPainter &p)
{
    p.setPen(QPen(Outline, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath tail;
    tail.moveTo(256, 340);
    tail.cubicTo(180, 400, 340, 430, 250, 490);
    p.drawPath(tail);
    const QColor bows[] = { Red, Blue, Yellow };
    const QPointF knots[] = { { 236, 378 }, { 268, 420 }, { 264, 462 } };
    for (int i = 0; i < 3; ++i) {
        style(p, bows[i], 6);
        const QPointF k = knots[i];
        // The two triangles of a bow meet at the knot k, one to each side.
        p.drawPolygon(polygon({ k, k + QPointF(-34, -18), k + QPointF(-34, 18) }));
        p.drawPolygon(polygon({ k, k + QPointF(34, -18), k + QPointF(34, 18) }));
    }
    const QPointF top(256, 24), right(410, 170), bottom(256, 350), left(102, 170), middle(256, 170);
    const QColor colours[] = { Red, Blue, Yellow, Green };
    // top is repeated so that the last panel can join left to top; each panel uses corners i and i
    // + 1 with the middle.
    const QPointF corners[] = { top, right, bottom, left, top };
    for (int i = 0; i < 4; ++i) {
        style(p, colours[i], 8);
        p.drawPolygon(polygon({ corners[i], corners[i + 1], middle }));
    }
}

void lollipop(QPainter &p)
{
    style(p, Cream);
    p.drawRoundedRect(QRectF(242, 280, 28, 210), 10, 10);
    style(p, Pink);
    const QPointF centre(256, 170);
    p.drawEllipse(centre, 150, 150);
    QPainterPath spiral;
    spiral.moveTo(centre);
    // The radius grows evenly with the angle, up to 136 after 20 radians, a little over three
    // turns. With half the pen's width of 16 that makes 144, still inside the disc of radius 150.
    for (int i = 1; i <= 200; ++i) {
        const qreal angle = i * 0.1;
        const qreal radius = i * 0.68;
        spiral.lineTo(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle)));
    }
    p.setPen(QPen(Purple, 16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spiral);
}

void moon(QPainter &p)
{
    QPainterPath disc, bite;
    disc.addEllipse(QRectF(56, 56, 400, 400));
    bite.addEllipse(QRectF(176, 16, 360, 360));
    style(p, Yellow, 12);
    // Cutting the second circle out leaves a crescent open to the upper right, outlined on both
    // its edges.
    p.drawPath(disc.subtracted(bite));
}

void mushroom(QPainter &p)
{
    style(p, Cream);
    p.drawRoundedRect(QRectF(196, 250, 120, 220), 30, 30);
    QPainterPath cap;
    cap.moveTo(40, 290);
    // The curve stays below its control points: its top is at 290 / 4 + 60 * 3 / 4 = 117.5, not at
    // 60.
    cap.cubicTo(40, 60, 472, 60, 472, 290);
    cap.closeSubpath();
    style(p, Red);
    p.drawPath(cap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf3, 0xe0));
    p.drawEllipse(QRectF(110, 200, 60, 50));
    p.drawEllipse(QRectF(226, 120, 70, 56));
    p.drawEllipse(QRectF(350, 200, 60, 50));
}

void pencil(QPainter &p)
{
    // The pencil is drawn lying along the x axis around its own origin; the turn by -45 degrees is
    // anticlockwise, so the tip points to the upper right.
    p.translate(256, 256);
    p.rotate(-45);
    style(p, Yellow);
    p.drawRect(QRectF(-120, -50, 280, 100));
    style(p, Pink);
    p.drawRoundedRect(QRectF(-200, -50, 80, 100), 20, 20);
    style(p, Tan);
    p.drawPolygon(polygon({ { 160, -50 }, { 160, 50 }, { 260, 0 } }));
    style(p, Outline);
    // The lead follows the slope of the wood: at x = 225 the cone is 50 * 35 / 100 = 17.5 high on
    // each side, close to the 18 used here.
    p.drawPolygon(polygon({ { 225, -18 }, { 225, 18 }, { 260, 0 } }));
    // Drops the scale set by renderFigure as well, so this has to stay the last step.
    p.resetTransform();
}

void rainbow(QPainter &p)
{
    const QColor colours[] = { Red, Orange, Yellow, Green, Blue, Purple };
    const QPointF centre(256, 420);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // The radii go from 216 down to 76. The step of 28 is less than the pen's 30, so
        // neighbouring bands overlap by 2 and leave no gap.
        const qreal radius = 216 - i * 28;
        // Flat caps end the bands exactly at y = 420; round ones would bulge below it.
        p.setPen(QPen(colours[i], 30, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(
            QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, 180 * 16);
    }
}

void rocket(QPainter &p)
{
    // The flames start at 400 and the hull, drawn later, reaches down to 410, so it hides their
    // upper edges.
    style(p, Orange);
    p.drawPolygon(polygon({ { 206, 400 }, { 306, 400 }, { 256, 495 } }));
    style(p, Yellow, 6);
    p.drawPolygon(polygon({ { 226, 400 }, { 286, 400 }, { 256, 460 } }));
    style(p, Red);
    p.drawPolygon(polygon({ { 186, 280 }, { 120, 400 }, { 190, 400 } }));
    p.drawPolygon(polygon({ { 326, 280 }, { 392, 400 }, { 322, 400 } }));
    QPainterPath body;
    body.moveTo(256, 24);
    body.cubicTo(350, 100, 340, 300, 316, 410);
    body.lineTo(196, 410);
    body.cubicTo(172, 300, 162, 100, 256, 24);
    style(p, QColor(0xb0, 0xbe, 0xc5));
    p.drawPath(body);
    style(p, Sky, 8);
    p.drawEllipse(QPointF(256, 200), 46, 46);
}

void snowman(QPainter &p)
{
    const QColor snow(0xe3, 0xf2, 0xfd);
    style(p, snow);
    p.drawEllipse(QRectF(106, 270, 300, 220));
    p.drawEllipse(QRectF(156, 130, 200, 170));
    style(p, Red);
    // The scarf lies over the place where the head overlaps the body.
    p.drawRoundedRect(QRectF(160, 260, 190, 36), 14, 14);
    style(p, Outline);
    p.drawRect(QRectF(186, 40, 140, 90));
    p.drawRect(QRectF(156, 120, 200, 20));
    for (qreal y : { 340.0, 400.0 })
        p.drawEllipse(QPointF(256, y), 12, 12);
    p.drawEllipse(QPointF(226, 190), 10, 10);
    p.drawEllipse(QPointF(286, 190), 10, 10);
    style(p, Orange, 6);
    p.drawPolygon(polygon({ { 252, 208 }, { 252, 236 }, { 330, 226 } }));
}

void square(QPainter &p)
{
    style(p, Green, 12);
    p.drawRect(QRectF(76, 76, 360, 360));
}

void star(QPainter &p)
{
    style(p, Yellow, 12);
    // The centre is below the middle because a five-pointed star reaches less far down than up:
    // the tip is at 270 - 230 = 40, the lower points near 270 + 186 = 456.
    p.drawPolygon(starPolygon(QPointF(256, 270), 230, 95, 5));
}

void sun(QPainter &p)
{
    const QPointF centre(256, 256);
    style(p, Orange, 8);
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 30);
        // One ray pointing up from the centre, from 150 to 230 away; the rotation puts the twelve
        // copies 30 degrees apart.
        p.drawPolygon(polygon({ { -24, -150 }, { 24, -150 }, { 0, -230 } }));
        p.restore();
    }
    style(p, Yellow, 10);
    p.drawEllipse(centre, 140, 140);
    p.setPen(QPen(Outline, 10, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Outline);
    p.drawEllipse(QPointF(210, 220), 14, 14);
    p.drawEllipse(QPointF(302, 220), 14, 14);
    p.setBrush(Qt::NoBrush);
    // From 200 degrees the arc runs 140 anticlockwise to 340, through the bottom of the box, which
    // makes a smile.
    p.drawArc(QRectF(190, 220, 132, 100), 200 * 16, 140 * 16);
}

void tree(QPainter &p)
{
    style(p, Brown);
    // The trunk begins at 300 and the crown reaches down to 340, so the crown covers its upper
    // end.
    p.drawRect(QRectF(216, 300, 80, 180));
    const QPainterPath crown = blob({ QRectF(76, 130, 200, 190), QRectF(236, 130, 200, 190),
        QRectF(146, 30, 220, 200), QRectF(146, 170, 220, 170) });
    style(p, Green);
    p.drawPath(crown);
    style(p, Red, 6);
    // Inside this loop the name apple means the point and hides the drawing function.
    for (const QPointF &apple : { QPointF(160, 220), QPointF(330, 190), QPointF(250, 110),
             QPointF(300, 290), QPointF(190, 300) })
        p.drawEllipse(apple, 20, 20);
}

void triangle(QPainter &p)
{
    style(p, Orange, 12);
    p.drawPolygon(polygon({ { 256, 56 }, { 466, 436 }, { 46, 436 } }));
}

void umbrella(QPainter &p)
{
    p.setPen(QPen(Outline, 16, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath handle;
    handle.moveTo(256, 240);
    handle.lineTo(256, 430);
    // Angle 0 is (256, 430), where the shaft ended; the negative sweep goes clockwise through the
    // bottom to (196, 430), giving a hook open at the top.
    handle.arcTo(QRectF(196, 400, 60, 60), 0, -180);
    p.drawPath(handle);
    QPainterPath canopy;
    canopy.moveTo(36, 250);
    // Clockwise from (36, 250) over the top to (476, 250).
    canopy.arcTo(QRectF(36, 40, 440, 420), 180, -180);
    // The hem goes back from right to left, so i counts down: each arch starts where the last one
    // ended, rises to 220, and the fourth returns to (36, 250).
    for (int i = 3; i >= 0; --i)
        canopy.arcTo(QRectF(36 + i * 110, 220, 110, 60), 0, 180);
    const QColor colours[] = { Purple, Pink };
    for (int i = 0; i < 4; ++i) {
        p.save();
        // The whole canopy is painted four times, each time showing only a strip 110 wide in its
        // own colour. The restore removes the clip, which would otherwise cut the final outline to
        // the last strip.
        p.setClipRect(QRectF(36 + i * 110, 0, 110, 512));
        style(p, colours[i % 2]);
        p.drawPath(canopy);
        p.restore();
    }
    style(p, Purple);
    p.setBrush(Qt::NoBrush);
    p.drawPath(canopy);
}

} // namespace

// The list of figures on offer, by name. A drawing function takes part only through its entry
// here, and it works in the small canvas's coordinates that renderFigure prepares.
QList<Figure> figures()
{
    return {
        { QStringLiteral("Apple"), apple },
        { QStringLiteral("Ball"), ball },
        { QStringLiteral("Balloon"), balloon },
        { QStringLiteral("Boat"), boat },
        { QStringLiteral("Car"), car },
        { QStringLiteral("Circle"), circle },
        { QStringLiteral("Cloud"), cloud },
        { QStringLiteral("Diamond"), diamond },
        { QStringLiteral("Drum"), drum },
        { QStringLiteral("Flower"), flower },
        { QStringLiteral("Gift"), gift },
        { QStringLiteral("Heart"), heart },
        { QStringLiteral("House"), house },
        { QStringLiteral("Ice cream"), iceCream },
        { QStringLiteral("Kite"), kite },
        { QStringLiteral("Lollipop"), lollipop },
        { QStringLiteral("Moon"), moon },
        { QStringLiteral("Mushroom"), mushroom },
        { QStringLiteral("Pencil"), pencil },
        { QStringLiteral("Rainbow"), rainbow },
        { QStringLiteral("Rocket"), rocket },
        { QStringLiteral("Snowman"), snowman },
        { QStringLiteral("Square"), square },
        { QStringLiteral("Star"), star },
        { QStringLiteral("Sun"), sun },
        { QStringLiteral("Tree"), tree },
        { QStringLiteral("Triangle"), triangle },
        { QStringLiteral("Umbrella"), umbrella },
    };
}

// Every figure gets a fresh image and painter, so a pen, clip or transform left behind by one
// cannot reach the next.
QImage renderFigure(const Figure &figure)
{
    // Drawn in the coordinates of the small canvas and scaled up to the
    // animals' size, so a figure is as sharp full screen as they are.
    constexpr int side = SamplePicture::LargeSide;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Scaling the painter enlarges pen widths along with the shapes, so outlines keep their
    // proportion.
    painter.scale(qreal(side) / SamplePicture::Size, qreal(side) / SamplePicture::Size);
    figure.draw(painter);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}
