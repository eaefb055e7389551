// SPDX-License-Identifier: GPL-3.0-or-later
// The work that waits for the first picture on the screen, and the marks
// that measure the way to it. MainExport wires them; tests that want them
// wire them the same way.
#pragma once

class app;

// After the first paint: the sound back end warms up (any window's paint),
// and the help pages are unpacked (the first game window's paint).
void WireAfterFirstPaint(app &application);

// When the start-up marks are on, marks the first paint of a picture game
// that draws a picture. Wired after the work above, so that work is not
// counted in it. A normal run pays nothing.
void WireStartupMarks();
