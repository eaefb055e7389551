// SPDX-License-Identifier: GPL-3.0-or-later
// For tests that start the product in a real Wayland session: a headless
// sway of its own, run as an unprivileged user when the test runs as root
// (sway refuses root), with bindings that leave a trace when they fire,
// keys typed by wtype, screenshots by grim and the window tree by swaymsg.
#pragma once

#include "Processes.h"

#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class WaylandSession
{
public:
    struct Options
    {
        int outputs = 1;
        // sway's own switch: whether programs may have the compositor's keys.
        bool keysForPrograms = true;
        // An X server for X11 programs, as desktops have.
        bool xwayland = false;
    };

    // The compositor's bindings that the tests press, in wtype's words
    // (modifier names, then the key), each with the trace it leaves.
    struct Binding
    {
        QStringList modifiers;
        QString key;
        QString trace;
    };
    static const QList<Binding> &bindings();

    // What is missing to run a session here, or nothing.
    static QString missingTools();

    WaylandSession() = default;
    WaylandSession(const WaylandSession &) = delete;
    WaylandSession &operator=(const WaylandSession &) = delete;
    ~WaylandSession();

    // Starts the compositor; returns what failed, or nothing.
    QString start(const Options &options);
    // A folder inside the session's own, which its user may read and write.
    QString folder(const QString &name) const;
    // Gives the session's user what the test made there as root.
    void handOver(const QString &path) const;

    // The environment a desktop gives the programs it starts: the session's
    // user's home, runtime folder and display, no platform choice.
    QProcessEnvironment environment() const;
    // Starts `program` as the session's user with that environment.
    void startAsUser(QProcess &process, const QString &program, const QStringList &arguments = {},
        const QProcessEnvironment &environment = {}) const;
    ProcessRun runAsUser(
        const QString &program, const QStringList &arguments, int timeout = 30000) const;

    // Types into the focused window; keys in wtype's names, each press
    // with its modifiers held ({"ctrl"}, "o").
    QString press(const QStringList &modifiers, const QString &key) const;
    // A binding's keys come after a longer pause: the headless seat has a
    // keyboard only while wtype types, and the game asks for the keys again
    // each time that keyboard comes.
    QString press(const Binding &binding) const
    {
        return hold(binding.modifiers, binding.key, 0, 3000);
    }
    // The same, with the key held down for `milliseconds` before it is let
    // go, after a pause of `lead` milliseconds.
    QString hold(
        const QStringList &modifiers, const QString &key, int milliseconds, int lead = 250) const;
    bool fired(const Binding &binding) const;
    void forgetTraces() const;

    QJsonObject tree() const;
    // The window of that title (an empty object when there is none), and
    // the focused one's title.
    QJsonObject window(const QString &title) const;
    QString focusedTitle() const;
    // The output of the focused window.
    QString focusedOutput() const;
    // Waits for a window of that title while `product` runs.
    QJsonObject waitForWindow(const QString &title, QProcess &product, int timeout = 30000) const;
    bool waitUntilGone(const QString &title, int timeout = 10000) const;
    // Gives the window of exactly that title the focus, as a click on it
    // would; what failed, or nothing.
    QString focus(const QString &title) const;
    // The outputs on which a full-screen window of that title is shown.
    QStringList fullScreenOn(const QString &title) const;
    // The whole screen of one output (all of them by default).
    QImage screenshot(const QString &output = {}) const;
    // The X11 display the session's XWayland serves, once it is up.
    QString xDisplay() const;

private:
    QStringList asUser(const QString &program) const;

    QTemporaryDir m_root;
    QProcess m_sway;
    QString m_display;
    QString m_ipc;
    bool m_asNobody = false;
};
