// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Platform.h"
#include "core/PlatformWayland.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QGuiApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <fontconfig/fontconfig.h>

#ifdef TIROLLA_HAS_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPlatform, "tirolla.platform", QtWarningMsg)

namespace {
// The signal handler's end of a socket pair; the event loop reads the other.
int signalWrite = -1;

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(signalWrite, &byte, 1);
}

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
QtMessageHandler qtHandler = nullptr;

void exitOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    qtHandler(type, context, message);
    if (type == QtFatalMsg) {
        std::fputs(desktopNeededLine().c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// Under XWayland an X11 grab holds only X11 programs' keys: the compositor
// keeps its own unless it trusts the program, which GNOME does for a window
// that says it may grab the keyboard.
void allowGrabThroughXWayland(QWindow *window)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    static bool said = false;
    if (!said) {
        said = true;
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Tirolla runs through XWayland: %1 keeps its own keys (Super, "
                              "Alt+Tab and the like) unless it lets X11 programs grab the "
                              "keyboard. Without QT_QPA_PLATFORM=xcb, and with Qt's Wayland "
                              "platform (qt6-wayland) installed, Tirolla asks %1 for them.")
                   .arg(WaylandKeyboard::desktopName());
    }
#ifdef TIROLLA_HAS_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static constexpr char Name[] = "_XWAYLAND_MAY_GRAB_KEYBOARD";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, sizeof Name - 1, Name), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom->atom;
    message.data.data32[0] = 1;
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, false, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

// The Wayland unit is a module of its own (see PlatformWayland.h).
bool holdWaylandKeyboard(QWindow *window, bool on)
{
#ifdef TIROLLA_WAYLAND_MODULE
    static const WaylandKeyboard::Hold hold = [] {
        QLibrary module(
            QDir(Platform::runtimeFolder()).filePath(QStringLiteral(TIROLLA_WAYLAND_MODULE)));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        const auto entry
            = reinterpret_cast<WaylandKeyboard::Hold>(module.resolve(WaylandKeyboard::HoldSymbol));
        if (!entry)
            qCWarning(lcPlatform).noquote() << WaylandKeyboard::notHeldLine(module.errorString());
        return entry;
    }();
    return hold && hold(window, on);
#else
    Q_UNUSED(window);
    static bool said = false;
    if (on && !said) {
        said = true;
        qCWarning(lcPlatform).noquote() << WaylandKeyboard::notHeldLine(QStringLiteral(
            "this Tirolla was built without Wayland's keyboard-shortcuts inhibitor"));
    }
    return false;
#endif
}

} // namespace

namespace Platform {

void setLauncherModule(void *) { }

bool desktopAvailable(const QStringList &words)
{
    if (!platformChosen(words) && noDesktop()) {
        std::fputs(desktopNeededLine().c_str(), stderr);
        return false;
    }
    qtHandler = qInstallMessageHandler(exitOnFatal);
    return true;
}

void desktopReached()
{
    qInstallMessageHandler(qtHandler);
}

namespace {
QFuture<void> fontConfigurationRead;
}

void loadFontConfigurationEarly()
{
    // Reading the configuration files and the font list takes 10 to 15 ms.
    // Fontconfig sets up its one configuration for the process safely from
    // any thread, and Qt's font database then finds it read.
    fontConfigurationRead = QtConcurrent::run([] { FcInit(); });
}

void awaitFontConfiguration()
{
    // Asked before the read is done, fontconfig would read it all again on
    // this thread rather than wait for it.
    fontConfigurationRead.waitForFinished();
}

QString applicationFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString preferencesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString runtimeFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void *>(&runtimeFolder), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

bool captureKeyboard(QWidget *window, bool on)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return false;
    const QString platform = QGuiApplication::platformName();
    // On X11 a grab keeps the window manager's keys (Alt+Tab, Super) from it.
    if (platform == u"xcb") {
        if (on)
            allowGrabThroughXWayland(handle);
        return handle->setKeyboardGrabEnabled(on) && on;
    }
    // A Wayland compositor keeps such keys unless it agrees to pass them on.
    if (platform.startsWith(u"wayland"))
        return holdWaylandKeyboard(handle, on);
    return false;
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

void growHeapsInLargerSteps(bool on)
{
#ifdef __GLIBC__
    // By default (128 KB) a heap grows that much past what is asked: the
    // thread that reads the font configuration grew its own about 80 times
    // at start-up, each an mprotect that waited for the threads asking for
    // the window's and the picture's pages, 4 ms of a 3 ms read. Half a
    // megabyte saves as much as 1 to 4 MB did; kept while playing, it raised
    // the games' peaks by up to 10 MB (what each heap keeps past its top).
    mallopt(M_TOP_PAD, on ? 512 * 1024 : 128 * 1024);
#else
    Q_UNUSED(on);
#endif
}

void prepareForWriting(const void *data, qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Linux 5.14 and later; older ones refuse the advice and the pages come
    // one fault at a time, as without it.
    const auto pageSize = quintptr(::sysconf(_SC_PAGE_SIZE));
    const auto from = (quintptr(data) + pageSize - 1) & ~(pageSize - 1);
    const auto to = (quintptr(data) + quintptr(bytes)) & ~(pageSize - 1);
    if (bytes > 0 && to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace Platform
