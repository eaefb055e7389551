// SPDX-License-Identifier: GPL-3.0-or-later
#include "XDisplay.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace {

QString tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    return path.isEmpty() ? QString::fromLatin1(name) : path;
}

} // namespace

XDisplay::~XDisplay()
{
    stopProcess(m_openbox);
    stopProcess(m_xvfb);
}

QString XDisplay::start(const QString &screen)
{
    // Xvfb picks a free display and writes its number to the given descriptor.
    m_xvfb.setStandardInputFile(QProcess::nullDevice());
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start(tool("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!m_xvfb.waitForStarted())
        return QStringLiteral("Xvfb did not start: ") + m_xvfb.errorString();
    QDeadlineTimer deadline(30000);
    while (!m_xvfb.canReadLine() && m_xvfb.state() == QProcess::Running && !deadline.hasExpired())
        m_xvfb.waitForReadyRead(1000);
    m_name = u':' + QString::fromLatin1(m_xvfb.readLine().trimmed());
    if (m_name.size() < 2)
        return QStringLiteral("Xvfb gave no display");

    m_openbox.setProcessEnvironment(environment());
    m_openbox.setStandardInputFile(QProcess::nullDevice());
    m_openbox.setStandardOutputFile(QProcess::nullDevice());
    m_openbox.setStandardErrorFile(QProcess::nullDevice());
    m_openbox.start(tool("openbox"), { QStringLiteral("--sm-disable") });
    // A window mapped before the window manager runs may never be managed.
    if (!m_openbox.waitForStarted() || !waitForWindowManager())
        return QStringLiteral("openbox did not start");
    return {};
}

QProcessEnvironment XDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // This display has no session bus. Said so, libdbus does not try to start
    // one for the programs on it: that try forks from a thread, and under
    // AddressSanitizer the child can hang before its exec when another thread
    // was allocating at that moment, leaving the program waiting for it.
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/dev/null"));
    return environment;
}

bool XDisplay::waitForWindowManager() const
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const ProcessRun check = runProcess(tool("xprop"),
            { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") }, environment(),
            10000);
        if (check.output.contains(QStringLiteral("window id")))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QString firstWindowId(const QString &xdotoolOutput)
{
    const QStringList lines = xdotoolOutput.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        bool isId = false;
        line.trimmed().toULong(&isId);
        if (isId)
            return line.trimmed();
    }
    return {};
}

QString XDisplay::waitForWindow(const QString &title, QProcess &product, int timeout) const
{
    // Polled rather than `search --sync`, which can miss a window that Qt
    // names after mapping it.
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired() && product.state() == QProcess::Running) {
        const ProcessRun search = runProcess(tool("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                u'^' + title + u'$' },
            environment(), 10000);
        const QString window = firstWindowId(search.output);
        if (!window.isEmpty())
            return window;
        product.waitForFinished(250);
    }
    return {};
}

QString XDisplay::pressKeys(const QString &window, const QString &keys) const
{
    const ProcessRun activate = runProcess(tool("xdotool"),
        { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }, environment(),
        30000);
    if (activate.exitCode != 0)
        return QStringLiteral("windowactivate: ") + activate.output;
    const ProcessRun key = runProcess(tool("xdotool"),
        { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys }, environment(), 30000);
    if (key.exitCode != 0)
        return QStringLiteral("key: ") + key.output;
    return {};
}
