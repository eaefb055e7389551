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

extern "C" Q_DECL_EXPORT int MainExport(void *instance, void * /*previousInstance*/,
    const char *commandLine, int /*showCommand*/, void * /*module*/)
{
    const auto entered = std::chrono::steady_clock::now();
    Platform::setLauncherModule(instance);
    LauncherArguments arguments(commandLine);
    QApplication application(arguments.argc(), arguments.argv());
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
