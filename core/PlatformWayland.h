// SPDX-License-Identifier: GPL-3.0-or-later
// Holding the keyboard on Qt's Wayland platform. The unit is a module beside
// the runtime, loaded only there: on X11 nothing of Qt's Wayland client is
// loaded at start.
#pragma once

#include <QByteArray>
#include <QString>

class QWindow;

namespace WaylandKeyboard {

// The module's one entry point, resolved by this name: asks the compositor
// to pass its own keys (Super, Alt+Tab) to the window while on, lets them go
// when off. Whether the request stands; false when the compositor offers no
// way (said once in the log).
using Hold = bool (*)(QWindow *window, bool on);
inline constexpr char HoldSymbol[] = "TirollaWaylandHoldKeyboard";

// The desktop a grown-up would name, for the log.
inline QString desktopName()
{
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").section(u':', 0, 0);
    return desktop.isEmpty() ? QStringLiteral("this desktop") : desktop;
}

// The log's line when the keys are not held, `what` saying why.
inline QString notHeldLine(const QString &what)
{
    return QStringLiteral("Keys are not held: %1, so a child can leave the game with the "
                          "desktop's own keys (Super, Alt+Tab and the like).")
        .arg(what);
}

} // namespace WaylandKeyboard
