// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopBus.h"

#include <QFile>

// Runs a dbus-daemon of its own for a test, with its configuration and socket in a temporary
// folder. start() returns an empty string on success and an error text otherwise, and the
// destructor ends the daemon.
Call released(const QString &token)
{
    Call call;
    call.what = QStringLiteral("release");
    call.token = token;
    return call;
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.kill();
    m_daemon.waitForFinished();
}

QString PrivateBus::start()
{
    QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + config.fileName();
    config.write(QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                     .arg(m_folder.path())
                     .toUtf8());
    config.close();
    // With --nofork the daemon stays the direct child, so the destructor's kill() reaches it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address"),
            QStringLiteral("--nofork") });
    if (!m_daemon.waitForStarted())
        return QStringLiteral("dbus-daemon is not installed");
    // Output may arrive in pieces; reading waits for a whole line, with up to ten seconds for each
    // piece.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000))
            return QStringLiteral("dbus-daemon gave no address");
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    return m_address.isEmpty() ? QStringLiteral("dbus-daemon gave no address") : QString();
}

QString PrivateBus::noBus() const
{
    // An address for code that should meet no bus: nothing here creates a socket of that name.
    return QStringLiteral("unix:path=") + m_folder.filePath(QStringLiteral("none"));
}
