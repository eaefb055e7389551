// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime library's entry point: the launcher hands the whole process to it.
#include "app/App.h"
#include "app/LauncherArguments.h"
#include "app/Platform.h"
#include "app/Seams.h"
#include "app/Startup.h"
#include "app/Translations.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include <chrono>

#ifdef Q_OS_LINUX
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Without a desktop Qt gives up inside the QApplication with an abort and a
// core dump; a grown-up on a text console or over ssh gets one line instead.
std::string desktopNeededLine()
{
    QString launcher = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (launcher.isEmpty())
        launcher = QStringLiteral("Tirolla");
    else if (launcher.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_/.+-]"))))
        launcher = u'\'' + launcher.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return QStringLiteral("Tirolla needs a graphical desktop: start %1 there, for example from "
                          "a terminal window on the desktop.\n")
        .arg(launcher)
        .toStdString();
}

bool platformChosen(const QStringList &words)
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || words.contains(u"-platform")
        || words.contains(u"--platform");
}

bool noDesktop()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt's own reason stays; the abort after it becomes our line and exit code 1.
std::string fatalLine;
QtMessageHandler qtHandler = nullptr;

void exitOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    qtHandler(type, context, message);
    if (type == QtFatalMsg) {
        std::fputs(fatalLine.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace
#endif

extern "C" Q_DECL_EXPORT int MainExport(void *instance, void * /*previousInstance*/,
    const char *commandLine, int /*showCommand*/, void * /*module*/)
{
    const auto entered = std::chrono::steady_clock::now();
    Platform::setLauncherModule(instance);
    LauncherArguments arguments(commandLine);
#ifdef Q_OS_LINUX
    if (!platformChosen(arguments.words()) && noDesktop()) {
        std::fputs(desktopNeededLine().c_str(), stderr);
        return 1;
    }
    fatalLine = desktopNeededLine();
    qtHandler = qInstallMessageHandler(exitOnFatal);
#endif
    QApplication application(arguments.argc(), arguments.argv());
#ifdef Q_OS_LINUX
    qInstallMessageHandler(qtHandler);
#endif
    StartupMark("runtime entered", entered);
    StartupMark("application made");
    QApplication::setApplicationName(QStringLiteral("Tirolla"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TIROLLA_APP_ID));
    QApplication::setApplicationVersion(
        QStringLiteral(QT_STRINGIFY(TIROLLA_VERSION_MAJOR) "." QT_STRINGIFY(
            TIROLLA_VERSION_MINOR) "." QT_STRINGIFY(TIROLLA_VERSION_PATCH)));
    // Game windows are swapped by closing one and opening the next.
    QApplication::setQuitOnLastWindowClosed(false);
    installTranslations();
    StartupMark("translations installed");

    app tirolla;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &tirolla, &app::Event_Close);
    // Asked to end by the system or the session, it ends as Quit does, or at
    // least keeps the preferences when the session ends it.
    Platform::onTerminationRequest([] { Seams::quit().requestQuit(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &tirolla,
        [&tirolla](QSessionManager &) { tirolla.SchreibePref(); });
    QTimer::singleShot(0, &tirolla, &app::Event_Open);
    return QApplication::exec();
}
