// SPDX-License-Identifier: GPL-3.0-or-later
// The screen kept awake on Linux, through the session bus: the screen saver
// service that GNOME, KDE and Xfce offer, else the desktop portal (what a
// sandbox or a session without that service has).
#include "core/ScreenAwake.h"
#include "core/ScreenAwakeSystem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <memory>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcScreen, "tirolla.screen", QtWarningMsg)

const QString SaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString PortalRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint PortalIdle = 8;
// A desktop that does not answer in this time is not waited for further.
constexpr int AnswerTimeout = 3000;

const QString BusName = QStringLiteral("tirolla-screen-awake");

// What the desktop gave for the hold: the screen saver's cookie, or the
// portal's request, which is closed to let go.
struct Hold
{
    bool portal = false;
    uint cookie = 0;
    QString request;
};

class Keeper
{
public:
    void setWanted(bool wanted)
    {
        m_wanted = wanted;
        update();
    }

    void letGo()
    {
        m_wanted = false;
        if (m_pending) {
            // Taken out of the event loop's hands: the answer is read here.
            std::unique_ptr<QDBusPendingCallWatcher> pending(m_pending);
            m_pending = nullptr;
            pending->disconnect();
            pending->waitForFinished();
            took(*pending);
        }
        if (m_held)
            release(QDBus::Block);
    }

    void useBus(const QString &address)
    {
        letGo();
        QDBusConnection::disconnectFromBus(BusName);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, BusName));
        m_told = false;
    }

private:
    QDBusConnection bus() { return m_bus ? *m_bus : QDBusConnection::sessionBus(); }

    void update()
    {
        if (m_pending)
            return; // the answer decides
        if (m_wanted && !m_held)
            ask();
        else if (!m_wanted && m_held)
            release(QDBus::NoBlock);
    }

    // Once a run: the grown-up's screen may then blank, which is all.
    void tellOnce(const QString &line)
    {
        if (m_told)
            return;
        m_told = true;
        qCWarning(lcScreen).noquote() << line;
    }

    void ask()
    {
        QDBusConnection connection = bus();
        if (!connection.isConnected()) {
            tellOnce(QStringLiteral("no session bus: the screen saver is not held off while "
                                    "a child plays"));
            return;
        }
        const bool portal = !connection.interface()->isServiceRegistered(SaverService)
            && offersPortal(connection);
        if (!portal && !connection.interface()->isServiceRegistered(SaverService)) {
            tellOnce(QStringLiteral("neither a screen saver nor the desktop portal on the "
                                    "session bus: the screen saver is not held off while a "
                                    "child plays"));
            return;
        }
        QDBusMessage call;
        if (portal) {
            call = QDBusMessage::createMethodCall(
                PortalService, PortalPath, PortalInhibit, QStringLiteral("Inhibit"));
            // No parent window: the hold is the program's, not one window's.
            call << QString() << PortalIdle
                 << QVariantMap { { QStringLiteral("reason"), reasonText() } };
        } else {
            call = QDBusMessage::createMethodCall(
                SaverService, SaverPath, SaverService, QStringLiteral("Inhibit"));
            call << QStringLiteral("Tirolla") << reasonText();
        }
        m_askedPortal = portal;
        m_pending = new QDBusPendingCallWatcher(connection.asyncCall(call, AnswerTimeout));
        QObject::connect(m_pending, &QDBusPendingCallWatcher::finished, m_pending,
            [this](QDBusPendingCallWatcher *answer) {
                m_pending = nullptr;
                answer->deleteLater();
                took(*answer);
                update();
            });
    }

    static bool offersPortal(const QDBusConnection &connection)
    {
        // The portal is usually started on demand, so it need not run yet.
        QDBusConnectionInterface *names = connection.interface();
        return names->isServiceRegistered(PortalService)
            || names->activatableServiceNames().value().contains(PortalService);
    }

    static QString reasonText() { return QStringLiteral("A child is playing Tirolla"); }

    void took(const QDBusPendingCall &answer)
    {
        const QDBusMessage reply = answer.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            tellOnce(QStringLiteral("the screen saver is not held off while a child plays: ")
                + answer.error().message());
            return;
        }
        Hold hold;
        hold.portal = m_askedPortal;
        if (hold.portal)
            hold.request = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
        else
            hold.cookie = reply.arguments().constFirst().toUInt();
        m_held = hold;
    }

    void release(QDBus::CallMode mode)
    {
        const Hold hold = *m_held;
        m_held.reset();
        QDBusMessage call = hold.portal ? QDBusMessage::createMethodCall(
                                PortalService, hold.request, PortalRequest, QStringLiteral("Close"))
                                        : QDBusMessage::createMethodCall(SaverService, SaverPath,
                                            SaverService, QStringLiteral("UnInhibit"));
        if (!hold.portal)
            call << hold.cookie;
        if (mode == QDBus::Block)
            bus().call(call, QDBus::Block, AnswerTimeout);
        else
            bus().send(call);
    }

    std::unique_ptr<QDBusConnection> m_bus;
    QDBusPendingCallWatcher *m_pending = nullptr;
    std::optional<Hold> m_held;
    bool m_askedPortal = false;
    bool m_wanted = false;
    bool m_told = false;
};

Keeper &keeper()
{
    static Keeper instance;
    return instance;
}

} // namespace

namespace ScreenAwakeSystem {

void setWanted(bool wanted)
{
    keeper().setWanted(wanted);
}

void letGo()
{
    keeper().letGo();
}

} // namespace ScreenAwakeSystem

void ScreenAwake::useBus(const QString &address)
{
    keeper().useBus(address);
}
