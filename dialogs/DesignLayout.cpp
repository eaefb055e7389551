// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DesignLayout.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace DesignLayout {

namespace {
// Fits controls to their texts, starting from fixed design rectangles. place() grows each
// rectangle to its need, pushes neighbours right, then down, so that the designed gaps survive,
// and returns the far corner reached. The downward pass comes second because it looks at the
// columns the first pass has settled. A caller feeds the corner to grownSize() for the window size
// and centres the window after that.
bool overlap(int start1, int length1, int start2, int length2)
{
    // Spans that only touch, such as 0 to 10 and 10 to 20, do not overlap.
    return start1 < start2 + length2 && start2 < start1 + length1;
}

// Returns indices, so the items and their fitted rectangles stay paired; equal edges keep the list
// order.
std::vector<size_t> orderBy(const std::vector<Item> &items, int (QRect::*edge)() const)
{
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](size_t a, size_t b) { return (items[a].design.*edge)() < (items[b].design.*edge)(); });
    return order;
}

// Going from left to right means that the controls to the left have their final place before one
// is measured against them.
void pushRight(const std::vector<Item> &items, std::vector<QRect> &fitted)
{
    for (size_t b : orderBy(items, &QRect::left)) {
        const QRect &design = items[b].design;
        int left = design.x();
        for (size_t a = 0; a < items.size(); ++a) {
            const QRect &other = items[a].design;
            // Negative when the other control is not wholly to the left in the design; such a pair
            // is left alone.
            const int designGap = design.x() - (other.x() + other.width());
            if (a == b || designGap < 0
                || !overlap(other.y(), other.height(), design.y(), design.height()))
                continue;
            // With A designed at 10, 50 wide, and B at 70, the gap is 10; if A grows to 65, B
            // moves to 10 + 65 + 10 = 85.
            left = std::max(left, fitted[a].x() + fitted[a].width() + designGap);
        }
        fitted[b].moveLeft(left);
    }
}

void pushDown(const std::vector<Item> &items, std::vector<QRect> &fitted)
{
    const std::vector<size_t> order = orderBy(items, &QRect::top);
    // Controls that share a design row keep sharing it.
    for (size_t first = 0; first < order.size();) {
        size_t end = first;
        // Collects the lowest top that any control of the row needs: if one needs 40 and another
        // 46, both go to 46.
        int top = items[order[first]].design.y();
        while (
            end < order.size() && items[order[end]].design.y() == items[order[first]].design.y()) {
            const size_t b = order[end];
            for (size_t a = 0; a < items.size(); ++a) {
                const QRect &other = items[a].design;
                const int designGap = items[b].design.y() - (other.y() + other.height());
                // Uses fitted columns, not designed ones, since a control that grew or moved
                // sideways may now stand above a new neighbour.
                if (a == b || designGap < 0
                    || !overlap(fitted[a].x(), fitted[a].width(), fitted[b].x(), fitted[b].width()))
                    continue;
                top = std::max(top, fitted[a].y() + fitted[a].height() + designGap);
            }
            ++end;
        }
        for (size_t i = first; i < end; ++i)
            fitted[order[i]].moveTop(top);
        first = end;
    }
}
} // namespace

QSize textNeed(QWidget *widget, const QRect &design)
{
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        // The caption inside the frame with a little room to the sides; the
        // style's wish for wide buttons is not a need of the text.
        const int frame
            = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        // A text 40 wide in a frame of 2 needs 40 + 2 * (2 + 4) = 52.
        return QSize(text.width() + 2 * (frame + 4), text.height() + 2 * frame);
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // A wrapping label keeps its design width and grows in height only.
        if (label->wordWrap())
            return QSize(design.width(), label->heightForWidth(design.width()));
        return label->sizeHint();
    }
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget))
        return widget->sizeHint();
    return QSize(0, 0);
}

QPoint place(const std::vector<Item> &items)
{
    std::vector<QRect> fitted;
    fitted.reserve(items.size());
    for (const Item &item : items) {
        const QSize need = item.need.isValid() ? item.need : textNeed(item.widget, item.design);
        // Only ever grows: a need smaller than the design leaves the design size.
        fitted.emplace_back(item.design.topLeft(), item.design.size().expandedTo(need));
    }
    pushRight(items, fitted);
    pushDown(items, fitted);

    QPoint extent(0, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].widget->setGeometry(fitted[i]);
        extent.rx() = std::max(extent.x(), fitted[i].x() + fitted[i].width());
        extent.ry() = std::max(extent.y(), fitted[i].y() + fitted[i].height());
    }
    return extent;
}

// Keeps the designed margins: width 554 with the extent going from 539 to 550 gives 565. A smaller
// extent never shrinks the window.
QSize grownSize(const QSize &designSize, const QPoint &designExtent, const QPoint &extent)
{
    return QSize(designSize.width() + std::max(0, extent.x() - designExtent.x()),
        designSize.height() + std::max(0, extent.y() - designExtent.y()));
}

void centreOnScreen(QWidget *window, QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : window->screen();
    if (!screen)
        return;
    // Leaves out areas the desktop reserves, such as a task bar.
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2,
        area.y() + (area.height() - window->height()) / 2);
}

} // namespace DesignLayout
