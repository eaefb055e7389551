// SPDX-License-Identifier: GPL-3.0-or-later
// Work that may wait until a widget has been painted once, so that it does
// not hold up the first picture the child sees.
#pragma once

#include <functional>

class QWidget;

// Runs `work` now if `widget` has been painted since this was first asked
// for it, else just after its first paint (queued, so the paint itself is
// not delayed). Work still waiting when the widget goes is dropped.
void RunAfterFirstPaint(QWidget *widget, std::function<void()> work);
