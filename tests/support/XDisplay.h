// SPDX-License-Identifier: GPL-3.0-or-later
// For tests that start the product itself on a real X server: a private Xvfb
// with openbox (full screen and keyboard focus need a window manager), and
// the xdotool steps that find the product's window and press its keys.
#pragma once

#include "Processes.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The first window id in xdotool's output, which holds its complaints too (a
// window that vanishes mid-search gives "BadWindow"); empty when there is none.
QString firstWindowId(const QString &xdotoolOutput);

class XDisplay
{
public:
    XDisplay() = default;
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;
    ~XDisplay();

    // Starts Xvfb and openbox; returns what failed, or nothing.
    QString start(const QString &screen = QStringLiteral("1024x768x24"));
    const QString &name() const { return m_name; }
    // The system environment on this display, without another platform choice.
    QProcessEnvironment environment() const;

    // The first visible window titled exactly `title` while `product` runs;
    // empty when none came within the time.
    QString waitForWindow(const QString &title, QProcess &product, int timeout = 30000) const;
    // Activates the window and presses keys in xdotool's names ("ctrl+x");
    // returns what failed, or nothing.
    QString pressKeys(const QString &window, const QString &keys) const;

private:
    bool waitForWindowManager() const;

    QProcess m_xvfb;
    QProcess m_openbox;
    QString m_name;
};
