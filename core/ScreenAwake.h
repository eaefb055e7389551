// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the screen on while a child plays: the desktop's screen saver and
// screen lock are held off while anything holds the screen awake. Linux asks
// the session bus (the screen saver service, else the desktop portal),
// Windows the system's execution state. Where neither answers, nothing
// happens but one line in the log.
#pragma once

#include <QString>

class QObject;

namespace ScreenAwake {
// The screen is kept awake while at least one holder holds it; a holder
// that is destroyed lets go.
void hold(const QObject *holder, bool on);
// Lets go for every holder now and waits for the desktop's answer, so the
// hold ends before the program does.
void letGo();
#ifndef _WIN32
// Asks the bus at this address from now on rather than the session bus
// (tests: a bus of their own, or none).
void useBus(const QString &address);
#endif
} // namespace ScreenAwake
