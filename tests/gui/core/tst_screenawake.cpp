// SPDX-License-Identifier: GPL-3.0-or-later
// The screen kept awake while a child plays, against stand-ins for the
// desktop's screen saver and its portal on a bus of the test's own.
#include "DesktopBus.h"
#include "TestSeams.h"
#include "core/ScreenAwake.h"
#include "games/GameWindow.h"
#include "shell/App.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

namespace {

const QString Reason = QStringLiteral("A child is playing Tirolla");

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
    PrivateBus m_bus;
    QString m_address;
};

void ScreenAwakeTest::initTestCase()
{
    const QString failed = m_bus.start();
    if (failed.contains(QStringLiteral("not installed")))
        QSKIP("dbus-daemon is not installed (scripts/install-deps.sh test)");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_address = m_bus.address();
    previousHandler = qInstallMessageHandler(recordScreenLines);
}

void ScreenAwakeTest::cleanupTestCase()
{
    ScreenAwake::letGo();
    qInstallMessageHandler(previousHandler);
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
    QTest::newRow("screen saver") << int(DesktopStandIn::ScreenSaver) << 0u;
    QTest::newRow("portal: idle") << int(DesktopStandIn::Portal) << 8u;
}

// Should hold once the game shows, let go with what the desktop gave when
// the grown-up turns to another window, hold again on return, and let go
// at quit before the quit sequence ends.
void ScreenAwakeTest::holdFollowsTheGame()
{
    QFETCH(int, kind);
    QFETCH(uint, flags);
    DesktopStandIn desktop(m_address, DesktopStandIn::Kind(kind));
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
    if (kind == DesktopStandIn::ScreenSaver)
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
    DesktopStandIn desktop(m_address, DesktopStandIn::ScreenSaver);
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
        ScreenAwake::useBus(m_bus.noBus());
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
