// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime library's entry point: the launcher hands the whole process to
// it. The one place that wires the program together.
#include "core/ChildSession.h"
#include "core/DeferredIconStyle.h"
#include "core/Platform.h"
#include "core/Seams.h"
#include "core/SoundPool.h"
#include "core/Startup.h"
#include "core/Translations.h"
#include "pictures/Pictures.h"
#include "shell/App.h"
#include "shell/LauncherArguments.h"
#include "shell/Wiring.h"

#include <QAccessible>
#include <QApplication>
#include <QSessionManager>

#include <chrono>

namespace {
void describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("Tirolla"));
    QGuiApplication::setDesktopFileName(QStringLiteral(TIROLLA_APP_ID));
    QApplication::setApplicationVersion(
        QStringLiteral(QT_STRINGIFY(TIROLLA_VERSION_MAJOR) "." QT_STRINGIFY(
            TIROLLA_VERSION_MINOR) "." QT_STRINGIFY(TIROLLA_VERSION_PATCH)));
    // Game windows are swapped by closing one and opening the next.
    QApplication::setQuitOnLastWindowClosed(false);
    // Each game window carries its menu bar and hides it for full screen; a
    // desktop-wide one would stay, and asking the desktop for one costs a
    // round trip on its message bus before the first window.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication::setStyle(new DeferredIconStyle);
}
} // namespace

extern "C" Q_DECL_EXPORT int MainExport(void *instance, void * /*previousInstance*/,
    const char *commandLine, int /*showCommand*/, void * /*module*/)
{
    const auto entered = std::chrono::steady_clock::now();
    Platform::growHeapsInLargerSteps(true);
    Platform::setLauncherModule(instance);
    LauncherArguments arguments(commandLine);
    if (!Platform::desktopAvailable(arguments.words()))
        return 1;
    QApplication application(arguments.argc(), arguments.argv());
    // The first picture's read begins with the first window: its threads
    // are up by then.
    PrepareFirstRead();
    HoldPictureReleases(true);
    Platform::desktopReached();
    ChildSession::begin(arguments.words());
    StartupMark("runtime entered", entered);
    StartupMark("application made");
    describeApplication();
    // The accessibility bridge comes up with the first window shown, and
    // connects to the session bus then; with no bus, libdbus forks a helper
    // to look for one and waits for it. Asked now, the fork copies a process
    // that is still small, with no picture read beside it, and the wait
    // overlaps the font configuration's read (which, beside the making of the
    // application object, slowed that down about as much as it saved).
    Platform::loadFontConfigurationEarly();
    QAccessible::isActive();
    installTranslations();
    StartupMark("translations installed");

    // Sounds play through the pool; it stops before the application goes.
    SoundPool sound;
    Seams::setSound(&sound);

    app tirolla;
    WireAfterFirstPaint(tirolla);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &tirolla, &app::Event_Close);
    // Asked to end by the system or the session, it ends as Quit does, or at
    // least keeps the preferences when the session ends it.
    Platform::onTerminationRequest([] { Seams::quit().requestQuit(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &tirolla,
        [&tirolla](QSessionManager &) { tirolla.SchreibePref(); });
    // Before the event loop: the window system maps the first window while
    // the loop starts (the accessibility bridge looks for its bus then).
    tirolla.Event_Open();
    const int result = QApplication::exec();
    Seams::setSound(nullptr);
    return result;
}
