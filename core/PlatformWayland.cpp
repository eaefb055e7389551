// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland client cannot grab the keyboard: the compositor keeps its own
// keys (Super, Alt+Tab, workspace switches). It passes them on only to a
// surface that asked through the keyboard-shortcuts inhibitor, and only
// while that surface has the keyboard focus. Qt 6.4 has no API for it.
#include "core/PlatformWayland.h"

#include "qwayland-keyboard-shortcuts-inhibit-unstable-v1.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QTimer>
#include <QWindow>
#include <QtWaylandClient/QWaylandClientExtensionTemplate>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <memory>
#include <type_traits>

Q_LOGGING_CATEGORY(lcPlatform, "tirolla.platform", QtWarningMsg)

namespace {

// GNOME asks the user before it lets a program have its keys; sway and KDE
// answer at once.
constexpr int AnswerTime = 8000;

// Once a run: the grown-up needs to know, not to be told again.
void sayNotHeld(const QString &what)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    qCWarning(lcPlatform).noquote() << WaylandKeyboard::notHeldLine(what);
}

class InhibitManager final : public QWaylandClientExtensionTemplate<InhibitManager>,
                             public QtWayland::zwp_keyboard_shortcuts_inhibit_manager_v1
{
public:
    InhibitManager()
        : QWaylandClientExtensionTemplate(1)
    {
        // Bound now from the globals Qt already knows, not at the next turn
        // of the event loop.
        initialize();
    }
    ~InhibitManager() override
    {
        if (isInitialized())
            destroy();
    }
};

// The seat, bound by itself: Qt's native interface answers "wl_seat" without
// checking that the compositor announced one.
class SeatGlobal final : public QWaylandClientExtension
{
public:
    SeatGlobal()
        : QWaylandClientExtension(1)
    {
        initialize();
    }
    ~SeatGlobal() override
    {
        if (m_seat)
            wl_seat_destroy(m_seat);
    }

    const wl_interface *extensionInterface() const override { return &wl_seat_interface; }
    void bind(wl_registry *registry, int id, int) override
    {
        m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
    }
    wl_seat *seat() const { return m_seat; }

private:
    wl_seat *m_seat = nullptr;
};

class Inhibitor final : public QObject, public QtWayland::zwp_keyboard_shortcuts_inhibitor_v1
{
public:
    explicit Inhibitor(::zwp_keyboard_shortcuts_inhibitor_v1 *object)
        : QtWayland::zwp_keyboard_shortcuts_inhibitor_v1(object)
    {
        m_patience.setSingleShot(true);
        QObject::connect(&m_patience, &QTimer::timeout, this, [] {
            sayNotHeld(QStringLiteral("%1 has not let Tirolla have its keys")
                           .arg(WaylandKeyboard::desktopName()));
        });
        m_patience.start(AnswerTime);
    }
    ~Inhibitor() override
    {
        if (isInitialized())
            destroy();
    }

protected:
    void zwp_keyboard_shortcuts_inhibitor_v1_active() override
    {
        m_active = true;
        m_patience.stop();
        qCDebug(lcPlatform) << "the compositor passes its keys to the game";
    }
    void zwp_keyboard_shortcuts_inhibitor_v1_inactive() override
    {
        // GNOME's Super+Escape, or the compositor's own switch.
        if (m_active)
            sayNotHeld(QStringLiteral("%1 took its keys back").arg(WaylandKeyboard::desktopName()));
        m_active = false;
    }

private:
    QTimer m_patience;
    bool m_active = false;
};

// The bound globals and one inhibitor per window that holds the keys. All
// of it goes before Qt closes the connection; what is asked after that is
// refused.
class Keeper final : public QObject
{
public:
    static Keeper *instance()
    {
        static Keeper *keeper = nullptr;
        if (!keeper && qApp)
            keeper = new Keeper;
        return keeper;
    }

    bool hold(QWindow *window)
    {
        if (m_closed)
            return false;
        if (m_inhibitors.contains(window))
            return true;
        if (!m_manager->isActive()) {
            sayNotHeld(QStringLiteral("%1 offers programs no way to have its keys")
                           .arg(WaylandKeyboard::desktopName()));
            return false;
        }
        auto *surface = window->handle() ? static_cast<wl_surface *>(
                            QGuiApplication::platformNativeInterface()->nativeResourceForWindow(
                                "surface", window))
                                         : nullptr;
        if (!surface || !m_seat->seat())
            return false;
        auto *inhibitor = new Inhibitor(m_manager->inhibit_shortcuts(surface, m_seat->seat()));
        m_inhibitors.insert(window, inhibitor);
        // Gone with the window, whose surface is gone then too.
        QObject::connect(
            window, &QObject::destroyed, inhibitor, [this, window] { release(window); });
        return true;
    }

    void release(QWindow *window) { delete m_inhibitors.take(window); }

private:
    Keeper()
        : QObject(qApp)
        , m_manager(new InhibitManager)
        , m_seat(new SeatGlobal)
    {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            m_closed = true;
            qDeleteAll(m_inhibitors);
            m_inhibitors.clear();
            m_manager.reset();
            m_seat.reset();
        });
    }
    ~Keeper() override
    {
        // Reached with objects left only when the program ended without
        // its event loop's end: the connection may be gone, so they are
        // left to the process's end rather than destroyed through it.
        (void)m_manager.release();
        (void)m_seat.release();
    }

    std::unique_ptr<InhibitManager> m_manager;
    std::unique_ptr<SeatGlobal> m_seat;
    QHash<QWindow *, Inhibitor *> m_inhibitors;
    bool m_closed = false;
};

} // namespace

extern "C" Q_DECL_EXPORT bool TirollaWaylandHoldKeyboard(QWindow *window, bool on)
{
    static_assert(std::is_same_v<decltype(&TirollaWaylandHoldKeyboard), WaylandKeyboard::Hold>);
    Keeper *keeper = Keeper::instance();
    if (!keeper || !window)
        return false;
    if (on)
        return keeper->hold(window);
    keeper->release(window);
    return false;
}
