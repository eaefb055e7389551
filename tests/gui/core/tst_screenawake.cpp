// SPDX-License-Identifier: GPL-3.0-or-later
// The screen kept awake while a child plays, against stand-ins for the
// desktop's screen saver and its portal on a bus of the test's own.
#include "TestSeams.h"
#include "core/ScreenAwake.h"
#include "games/GameWindow.h"
#include "shell/App.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString Reason = QStringLiteral("A child is playing Tirolla");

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

Call released(const QString &token)
{
    Call call;
    call.what = QStringLiteral("release");
    call.token = token;
    return call;
}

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
class Desktop
{
public:
    enum Kind { ScreenSaver, Portal };

    Desktop(const QString &address, Kind kind)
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
    ~Desktop()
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

// Lines of the log's screen category.
QStringList screenLines;
QtMessageHandler previousHandler = nullptr;

void recordScreenLines(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "tirolla.screen") == 0)
        screenLines.append(text);
    if (previousHandler)
        previousHandler(type, context, text);
}

GameWindow *shownGame()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *game = qobject_cast<GameWindow *>(window); game && game->isVisible())
            return game;
    }
    return nullptr;
}

// The program started on an empty set, with its game window shown.
struct Playing
{
    Playing()
    {
        env.makeSet(1);
        tirolla.Event_Open();
        game = shownGame();
    }

    TestEnvironment env;
    app tirolla;
    GameWindow *game = nullptr;
};

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class ScreenAwakeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void holdFollowsTheGame_data();
    void holdFollowsTheGame();
    void heldWhileAnyHolderHolds();
    void nothingToAskNothingFails_data();
    void nothingToAskNothingFails();

private:
    QTemporaryDir m_busFolder;
    QProcess m_busDaemon;
    QString m_address;
};

void ScreenAwakeTest::initTestCase()
{
    // A bus of the test's own that starts no service of the machine's.
    QFile config(m_busFolder.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
        "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                     .arg(m_busFolder.path())
                     .toUtf8());
    config.close();
    m_busDaemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address"),
            QStringLiteral("--nofork") });
    if (!m_busDaemon.waitForStarted())
        QSKIP("dbus-daemon is not installed (scripts/install-deps.sh test)");
    QTRY_VERIFY_WITH_TIMEOUT(m_busDaemon.canReadLine(), 10000);
    m_address = QString::fromUtf8(m_busDaemon.readLine().trimmed());
    QVERIFY(!m_address.isEmpty());
    previousHandler = qInstallMessageHandler(recordScreenLines);
}

void ScreenAwakeTest::cleanupTestCase()
{
    ScreenAwake::letGo();
    qInstallMessageHandler(previousHandler);
    m_busDaemon.kill();
    m_busDaemon.waitForFinished();
}

void ScreenAwakeTest::init()
{
    ScreenAwake::useBus(m_address);
    screenLines.clear();
}

void ScreenAwakeTest::holdFollowsTheGame_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("flags");
    QTest::newRow("screen saver") << int(Desktop::ScreenSaver) << 0u;
    QTest::newRow("portal: idle") << int(Desktop::Portal) << 8u;
}

// Should hold once the game shows, let go with what the desktop gave when
// the grown-up turns to another window, hold again on return, and let go
// at quit before the quit sequence ends.
void ScreenAwakeTest::holdFollowsTheGame()
{
    QFETCH(int, kind);
    QFETCH(uint, flags);
    Desktop desktop(m_address, Desktop::Kind(kind));
    QVERIFY(desktop.registered);
    Playing playing;
    GameWindow *game = playing.game;
    QVERIFY(game);
    QVERIFY(activate(game));

    QTRY_COMPARE(desktop.calls.size(), 1);
    const Call held = desktop.calls.at(0);
    QCOMPARE(held.what, "hold");
    QCOMPARE(held.reason, Reason);
    QCOMPARE(held.flags, flags);
    if (kind == Desktop::ScreenSaver)
        QCOMPARE(held.application, "Tirolla");

    QWidget other;
    other.show();
    QVERIFY(activate(&other));
    QTRY_COMPARE(desktop.calls.size(), 2);
    QCOMPARE(desktop.calls.at(1).what, "release");
    QCOMPARE(desktop.calls.at(1).token, held.token);

    QVERIFY(activate(game));
    QTRY_COMPARE(desktop.calls.size(), 3);
    const Call again = desktop.calls.at(2);
    QCOMPARE(again.what, "hold");
    QVERIFY(again.token != held.token);

    playing.tirolla.Event_Close();
    QCOMPARE(desktop.calls.size(), 4);
    QCOMPARE(desktop.calls.at(3).what, "release");
    QCOMPARE(desktop.calls.at(3).token, again.token);
    QVERIFY(screenLines.isEmpty());
}

// Should ask the desktop once for two holders (the game closing as the next
// opens), let go only when the last lets go or is destroyed, and let go of
// a hold whose answer was still on its way.
void ScreenAwakeTest::heldWhileAnyHolderHolds()
{
    Desktop desktop(m_address, Desktop::ScreenSaver);
    QVERIFY(desktop.registered);
    QObject closing, opening;
    ScreenAwake::hold(&closing, true);
    ScreenAwake::hold(&opening, true);
    ScreenAwake::hold(&closing, false);
    QTRY_COMPARE(desktop.calls.size(), 1);
    {
        QObject gone;
        ScreenAwake::hold(&gone, true);
        ScreenAwake::hold(&opening, false);
    }
    QTRY_COMPARE(desktop.calls.size(), 2);
    QCOMPARE(desktop.calls.at(1).what, "release");
    QCOMPARE(desktop.calls.at(1).token, desktop.calls.at(0).token);

    // Let go before the desktop answered.
    ScreenAwake::hold(&opening, true);
    ScreenAwake::hold(&opening, false);
    QTRY_COMPARE(desktop.calls.size(), 4);
    QCOMPARE(desktop.calls.at(2).what, "hold");
    QCOMPARE(desktop.calls.at(3).what, "release");
    QCOMPARE(desktop.calls.at(3).token, desktop.calls.at(2).token);
    ScreenAwake::letGo();
    QCOMPARE(desktop.calls.size(), 4);
}

void ScreenAwakeTest::nothingToAskNothingFails_data()
{
    QTest::addColumn<bool>("bus");
    QTest::newRow("no session bus") << false;
    QTest::newRow("no screen saver on the bus") << true;
}

// Should play and quit as always, and say so in one line of the log.
void ScreenAwakeTest::nothingToAskNothingFails()
{
    QFETCH(bool, bus);
    if (!bus)
        ScreenAwake::useBus(QStringLiteral("unix:path=") + m_busFolder.filePath("none"));
    Playing playing;
    GameWindow *game = playing.game;
    QVERIFY(game);
    QWidget other;
    other.show();
    for (QWidget *window : { static_cast<QWidget *>(game), &other, static_cast<QWidget *>(game) }) {
        QVERIFY(activate(window));
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(screenLines.size(), 1);
    playing.tirolla.Event_Close();
    QVERIFY(QFileInfo::exists(playing.env.prefsFile(QStringLiteral("Tirolla.ini"))));
    QCOMPARE(screenLines.size(), 1);
    QVERIFY2(screenLines.constFirst().contains(bus ? "screen saver" : "session bus"),
        qPrintable(screenLines.constFirst()));
}

QTEST_MAIN(ScreenAwakeTest)
#include "tst_screenawake.moc"
