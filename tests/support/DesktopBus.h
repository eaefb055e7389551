// SPDX-License-Identifier: GPL-3.0-or-later
// A message bus of a test's own, and stand-ins on it for the desktop's
// screen saver service and its portal, which record what they are asked.
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

// A bus daemon that starts no service of the machine's, for the test's run.
class PrivateBus
{
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;
    ~PrivateBus();

    // What failed, or nothing; "dbus-daemon is not installed" when it is not.
    QString start();
    const QString &address() const { return m_address; }
    // An address where no bus listens.
    QString noBus() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// What the desktop was asked: "hold" with what it gave back, or "release"
// with what it was given.
struct Call
{
    QString what;
    QString token;
    QString application;
    QString reason;
    uint flags = 0;
};

Call released(const QString &token);

class Calls
{
public:
    void add(const Call &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(call);
    }
    QList<Call> list() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int size() const { return list().size(); }
    Call at(int i) const { return list().value(i); }

private:
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

class SaverStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit SaverStandIn(Calls *calls)
        : m_calls(calls)
    { }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        ++m_cookie;
        m_calls->add({ QStringLiteral("hold"), QString::number(m_cookie), application, reason });
        return m_cookie;
    }
    void UnInhibit(uint cookie) { m_calls->add(released(QString::number(cookie))); }

private:
    Calls *m_calls;
    uint m_cookie = 40;
};

class RequestStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    RequestStandIn(Calls *calls, const QString &path)
        : m_calls(calls)
        , m_path(path)
    { }

public Q_SLOTS:
    void Close() { m_calls->add(released(m_path)); }

private:
    Calls *m_calls;
    QString m_path;
};

class PortalStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")

public:
    PortalStandIn(Calls *calls, const QDBusConnection &bus)
        : m_calls(calls)
        , m_bus(bus)
    { }

public Q_SLOTS:
    QDBusObjectPath Inhibit(const QString &, uint flags, const QVariantMap &options)
    {
        const QString path
            = QStringLiteral("/org/freedesktop/portal/desktop/request/1/t%1").arg(++m_count);
        auto *request = new RequestStandIn(m_calls, path);
        request->setParent(this);
        m_bus.registerObject(path, request, QDBusConnection::ExportAllSlots);
        m_calls->add({ QStringLiteral("hold"), path, QString(),
            options.value(QStringLiteral("reason")).toString(), flags });
        return QDBusObjectPath(path);
    }

private:
    Calls *m_calls;
    QDBusConnection m_bus;
    int m_count = 0;
};

// A desktop's service on the test's bus, answering on a thread of its own
// so the program may wait for it on the GUI thread.
class DesktopStandIn
{
public:
    enum Kind { ScreenSaver, Portal };

    DesktopStandIn(const QString &address, Kind kind)
        : m_name(QStringLiteral("desktop-%1").arg(++s_count))
        , m_bus(QDBusConnection::connectToBus(address, m_name))
    {
        m_thread.start();
        m_root = kind == ScreenSaver ? static_cast<QObject *>(new SaverStandIn(&calls))
                                     : new PortalStandIn(&calls, m_bus);
        m_root->moveToThread(&m_thread);
        // The objects of the thread go with it.
        QObject::connect(&m_thread, &QThread::finished, m_root, &QObject::deleteLater);
        const bool saver = kind == ScreenSaver;
        m_service = saver ? QStringLiteral("org.freedesktop.ScreenSaver")
                          : QStringLiteral("org.freedesktop.portal.Desktop");
        registered = m_bus.registerObject(saver ? QStringLiteral("/org/freedesktop/ScreenSaver")
                                                : QStringLiteral("/org/freedesktop/portal/desktop"),
                         m_root, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(m_service);
    }
    ~DesktopStandIn()
    {
        m_bus.unregisterService(m_service);
        QDBusConnection::disconnectFromBus(m_name);
        m_thread.quit();
        m_thread.wait();
    }

    Calls calls;
    bool registered = false;

private:
    static inline int s_count = 0;
    QString m_name;
    QString m_service;
    QDBusConnection m_bus;
    QThread m_thread;
    QObject *m_root = nullptr;
};
