// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up's own work that waits for the first picture on the screen.
// MainExport wires it; tests that want it wire it the same way.
#pragma once

class app;

// Sounds wait for the sound's warm-up; once the first game window has shown
// its first picture (GameWindow::firstPainted), the help pages are unpacked
// and the sound's back end warms up, once a run.
void WireAfterFirstPaint(app &application);
