// SPDX-License-Identifier: GPL-3.0-or-later
// Places controls at their design rectangles, but never smaller than their
// text needs: a grown control pushes the ones beside and below it away by
// its growth, keeping the designed gaps, so the arrangement survives longer
// translations and larger desktop fonts.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace DesignLayout {

struct Item
{
    QWidget *widget = nullptr;
    QRect design;
    // The size the control needs at least; when empty, its text decides.
    QSize need = QSize();
};

// What a control needs at its design width: its size hint for buttons and
// one-line texts, the wrapped height for a multi-line label, nothing for
// anything else.
QSize textNeed(QWidget *widget, const QRect &design);

// Sets every item's geometry and returns the bottom-right extent of them all.
QPoint place(const std::vector<Item> &items);

// The container size for a fitted content extent: the design size, grown by
// what the content grew beyond its design extent.
QSize grownSize(const QSize &designSize, const QPoint &designExtent, const QPoint &extent);

// Moves a window to the middle of the screen that shows `parent` (or its own).
void centreOnScreen(QWidget *window, QWidget *parent);

} // namespace DesignLayout
