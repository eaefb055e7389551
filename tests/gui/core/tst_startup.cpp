// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Preferences.h"
#include "core/Shared.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameMemory.h"
#include "games/GameNumbers.h"
#include "games/GameRandom.h"
#include "shell/App.h"
#include "unihelp/UniHelpEngine.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

// Starts the application object in a prepared test environment and checks which game window opens,
// what the start leaves in the shared variables and how a run ends. Each test builds a
// TestEnvironment, adds picture sets where it needs them, then creates an app and calls
// Event_Open. The start's choices are read back from AktSpielart and AktSpielset, the window from
// currentGameWindow(). These variables are global, so a test that starts twice on the same files
// resets them between its runs. Quit requests and messages are recorded by the environment, except
// in the last test, which runs a real event loop.
class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStart();
    void opensTheWindowOfTheStoredKind_data();
    void opensTheWindowOfTheStoredKind();
    void helpEngineOnlyWithArchive();
    void quittingAlwaysWritesTheFile();
    void missingSetFolderOpensNoWindow();
    void switchingGamesClosesTheOldWindow();
    void windowManagerCannotCloseTheGame();
    void quitEndsTheRunWithAGameOpen();
};

void StartupTest::firstStart()
{
    // Declared before the application object, so C++ destroys the application first and the
    // environment outlives it.
    TestEnvironment env;
    env.makeSet(1, { "a.png" });
    app application;
    application.Event_Open();

    // The test has written no preferences file, so these are the values a start uses without one.
    QCOMPARE(AktSpielart, SpielartRandom);
    QCOMPARE(AktSpielset, 1);
    QCOMPARE(PrefTonAusgabe, true);
    QCOMPARE(PrefAutoPlay, true);
    QCOMPARE(PrefZeigeEnde, false);
    QCOMPARE(HintergrundFarbe1, QColor(250, 169, 147));
    QCOMPARE(HintergrundFarbe4, QColor(226, 240, 136));
    // Matches the one picture name given to makeSet.
    QCOMPARE(AnzahlBild, 1);
    auto *window = qobject_cast<GameRandom *>(application.currentGameWindow());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Tirolla"));
    QVERIFY(env.messages.texts.isEmpty());
}

void StartupTest::opensTheWindowOfTheStoredKind_data()
{
    // kind goes into the file, kindAfterStart is what AktSpielart must hold afterwards. They
    // differ only in the fallback rows.
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<qint32>("kindAfterStart");
    QTest::newRow("random") << 1 << QByteArray("GameRandom") << 1;
    QTest::newRow("keypress") << 2 << QByteArray("GameKeypress") << 2;
    QTest::newRow("letter") << 3 << QByteArray("GameLetter") << 3;
    // Kinds 4 and 5 share one window class, so only the AktSpielart check tells these two rows
    // apart.
    QTest::newRow("small pairs") << 4 << QByteArray("GameMemory") << 4;
    QTest::newRow("big pairs") << 5 << QByteArray("GameMemory") << 5;
    QTest::newRow("numbers") << 6 << QByteArray("GameNumbers") << 6;
    // A damaged file must not leave the child without a window.
    QTest::newRow("0 falls back") << 0 << QByteArray("GameRandom") << 1;
    QTest::newRow("9 falls back") << 9 << QByteArray("GameRandom") << 1;
}

void StartupTest::opensTheWindowOfTheStoredKind()
{
    QFETCH(qint32, kind);
    QFETCH(QByteArray, className);
    QFETCH(qint32, kindAfterStart);
    TestEnvironment env;
    env.makeSet(2);
    // Set 2 is stored because a start without a file gives set 1. The fallback rows expect set 2
    // as well: a bad kind must not discard the stored set.
    QVERIFY(writePrefs(env.appFile(QStringLiteral("Tirolla.ini")), kind, 2));

    app application;
    application.Event_Open();
    QCOMPARE(AktSpielart, kindAfterStart);
    QCOMPARE(AktSpielset, 2);
    QWidget *window = application.currentGameWindow();
    QVERIFY(window);
    QCOMPARE(QByteArray(window->metaObject()->className()), className);
    QVERIFY(window->isVisible());
}

void StartupTest::helpEngineOnlyWithArchive()
{
    {
        // Each half has its own block, so the first application and environment are gone before
        // the second pair is built.
        TestEnvironment env;
        env.makeSet(1);
        app application;
        application.Event_Open();
        QCOMPARE(application.HelpAvailable, false);
        QCOMPARE(HilfeEngine, nullptr);
        QVERIFY(application.currentGameWindow());
    }
    {
        TestEnvironment env;
        env.makeSet(1);
        // The temporary QFile creates an empty file and closes it at the end of the statement. The
        // archive's presence alone must make help available.
        QFile(env.appFile(QStringLiteral("Help.vv"))).open(QIODevice::WriteOnly);
        app application;
        application.Event_Open();
        QCOMPARE(application.HelpAvailable, true);
        QVERIFY(HilfeEngine);
    }
}

void StartupTest::quittingAlwaysWritesTheFile()
{
    TestEnvironment env;
    env.makeSet(1);
    const QString path = env.prefsFile(QStringLiteral("Tirolla.ini"));
    {
        app application;
        application.Event_Open();
        // Opening must not create the file, so the one measured below comes from Event_Close.
        QVERIFY(!QFile::exists(path));
        application.Event_Close();
    }
    QCOMPARE(QFileInfo(path).size(), 158);

    // Nothing changed on the second run; the file is written all the same.
    QFile::remove(path);
    QVERIFY(writePrefs(path, SpielartLetter, 1));
    const QDateTime before = QFileInfo(path).lastModified();
    // Keeps the two writes apart in time, as the last check needs a strictly later modification
    // time.
    QTest::qWait(20);
    // Without this, the letter game could be a leftover in the globals instead of a value read
    // from the file.
    resetSharedState();
    app application;
    application.Event_Open();
    QCOMPARE(AktSpielart, SpielartLetter);
    application.Event_Close();
    QVERIFY(QFileInfo(path).lastModified() > before);
}

void StartupTest::missingSetFolderOpensNoWindow()
{
    TestEnvironment env;
    app application;
    application.Event_Open();
    // The environment counts the request, so the test goes on and can check that exactly one was
    // made.
    QCOMPARE(env.quit.requests, 1);
    QCOMPARE(env.messages.texts.size(), 1);
    QVERIFY(env.messages.texts.first().startsWith(QStringLiteral("The folder 'Set 1'")));
    QCOMPARE(application.currentGameWindow(), nullptr);
}

void StartupTest::switchingGamesClosesTheOldWindow()
{
    TestEnvironment env;
    env.makeSet(1);
    app application;
    application.Event_Open();
    // QPointer turns null when the window is deleted, which lets the last check tell deleted from
    // merely hidden.
    QPointer<QWidget> random = application.currentGameWindow();
    QVERIFY(random);

    application.SchliesseSpiel();
    // At this point the old window is hidden but still exists; dereferencing the pointer relies on
    // that.
    QVERIFY(!random->isVisible());
    AktSpielart = SpielartNumbers;
    application.StarteSpiel();
    QVERIFY(qobject_cast<GameNumbers *>(application.currentGameWindow()));
    // No event loop runs here, so the pending deleteLater has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(random.isNull());
}

void StartupTest::windowManagerCannotCloseTheGame()
{
    TestEnvironment env;
    env.makeSet(1);
    app application;
    application.Event_Open();
    QWidget *window = application.currentGameWindow();
    // QWidget::close() returns false when the widget ignores the close event.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
}

// Should end the event loop although the game window refuses to be closed.
void StartupTest::quitEndsTheRunWithAGameOpen()
{
    TestEnvironment env;
    env.makeSet(1);
    Seams::setQuit(nullptr); // the real quit request
    app application;
    application.Event_Open();
    QVERIFY(application.currentGameWindow()->isVisible());

    bool closed = false;
    // The lambda holds a reference to a local variable, so the connection is cut below before the
    // function returns.
    const auto connection
        = connect(qApp, &QCoreApplication::aboutToQuit, this, [&closed] { closed = true; });
    // A zero timer fires only once exec() is processing events, so the request reaches a running
    // loop.
    QTimer::singleShot(0, [] { Seams::quit().requestQuit(); });
    // Exit code 1 makes a timeout fail the comparison with 0 below.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // not hanging forever
    const int code = QApplication::exec();
    disconnect(connection);
    QCOMPARE(code, 0);
    QVERIFY(closed);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
