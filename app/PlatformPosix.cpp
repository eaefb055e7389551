// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <sys/socket.h>
#include <unistd.h>

namespace {
// The signal handler's end of a socket pair; the event loop reads the other.
int signalWrite = -1;

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(signalWrite, &byte, 1);
}
} // namespace

namespace Platform {

void setLauncherModule(void *) { }

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool captureKeyboard(QWidget *window, bool on)
{
    // On X11 a grab keeps the window manager's keys (Alt+Tab, Super) from
    // it. Other window systems offer no grab (Wayland keeps such keys for
    // the compositor).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QWindow *handle = window->windowHandle();
    return handle && handle->setKeyboardGrabEnabled(on) && on;
}

void onTerminationRequest(std::function<void()> quit)
{
    int ends[2];
    if (signalWrite >= 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends))
        return;
    signalWrite = ends[0];
    auto *notifier
        = new QSocketNotifier(ends[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(
        notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit), fd = ends[1]] {
            char bytes[16];
            while (::read(fd, bytes, sizeof bytes) > 0) { }
            quit();
        });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : { SIGTERM, SIGHUP, SIGINT })
        sigaction(signal, &action, nullptr);
}

qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    // glibc raises its threshold for mapping a block of its own after each
    // large free, up to 32 MB: a 4K picture then comes from the heap, and
    // the heap keeps what pictures read and dropped leave behind (about
    // 150 MB more at 3840 x 2160). A fixed threshold keeps them mapped.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace Platform
