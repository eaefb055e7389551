// SPDX-License-Identifier: GPL-3.0-or-later
// Stages the build with `cmake --install` and starts the product through its
// launcher on a private X server: a window titled "Tirolla" appears, the Quit
// shortcut ends the program and the settings file is written.
#include "DesktopBus.h"
#include "TestSeams.h"
#include "XDisplay.h"
#include "core/Resourcen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Runs the staged product as a separate process and judges it from outside, by its windows, its
// exit and the files it leaves. initTestCase stages the product and starts the X server once; the
// tests after it share both. displayEnvironment keeps home and settings inside the temporary
// folder, so the runs share one settings file, and the tests that inspect it delete it first.
// startProduct returns the window id to which a test then sends keys, while a scope guard stops
// the process when a check leaves the test early.
class LaunchedProductTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowsLaunchersStaged();
    void startsShowsAndQuits_data();
    void startsShowsAndQuits();
    void terminationKeepsTheSettings_data();
    void terminationKeepsTheSettings();
    void switchingKeysStayWithTheGame();
    void screenStaysAwakeWhilePlaying();
    void qtOptionsReachTheRuntime();
    void helpSpeaksTheDesktopLanguage_data();
    void helpSpeaksTheDesktopLanguage();

private:
    QProcessEnvironment displayEnvironment() const;
    // Starts the staged product; its window's id, or empty with the reason.
    QString startProduct(QProcess &product, QString &why) const;
    // For a test that changes the environment first, such as the language or the session bus.
    QString startProduct(
        QProcess &product, const QProcessEnvironment &environment, QString &why) const;

    // Another program's window, titled "Other"; its id, or empty.
    QString startOtherWindow(QProcess &other) const;

    // Declared first, so it is destroyed last: the folder is removed only after m_display is gone.
    QTemporaryDir m_temp;
    // Root of the staged installation, set by initTestCase; the launcher is the file Tirolla
    // directly below it.
    QString m_prefix;
    // One server for the whole run. A window left over from one test would still be there for the
    // next, which looks for the same title, so each test has to end what it starts.
    XDisplay m_display;
};

// Qt Test runs this before the other tests and skips them if it fails, so they may rely on
// m_prefix and m_display without checking. Both helpers report with a text: empty means success,
// anything else is the reason.
void LaunchedProductTest::initTestCase()
{
    QVERIFY(m_temp.isValid());
    m_prefix = m_temp.filePath(QStringLiteral("Tirolla"));
    const QString staged = stageProduct(m_prefix);
    QVERIFY2(staged.isEmpty(), qPrintable(staged));
    const QString failed = m_display.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// Returns a fresh copy each time, so a caller can add or remove variables without touching the
// next test's environment.
QProcessEnvironment LaunchedProductTest::displayEnvironment() const
{
    QProcessEnvironment environment = m_display.environment();
    environment.insert(QStringLiteral("HOME"), m_temp.filePath(QStringLiteral("home")));
    // The tests look for the settings at config/Tirolla.ini below m_temp; this value has to stay
    // in step with that path.
    environment.insert(
        QStringLiteral("XDG_CONFIG_HOME"), m_temp.filePath(QStringLiteral("config")));
    return environment;
}

void LaunchedProductTest::windowsLaunchersStaged()
{
    if (!TIROLLA_WINDOWS)
        QSKIP("mingw-w64 is missing: no Windows launchers");
    for (const char *arch : { "i686", "x86_64" }) {
        // For i686 this gives Tirolla.exe in the i686 folder below TIROLLA_WINDOWS_DIR in the
        // staged tree. The macro has to be a string literal, as it is joined to the text at
        // compile time.
        const QString exe = QDir(m_prefix).filePath(
            QStringLiteral(TIROLLA_WINDOWS_DIR "/%1/Tirolla.exe").arg(QLatin1String(arch)));
        QVERIFY2(QFileInfo(exe).isFile(), qPrintable(exe));
    }
}

void LaunchedProductTest::startsShowsAndQuits_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("setNames");
    QTest::newRow("English") << "en_GB.UTF-8" << QStringList { "Figures", "Animals", "Empty" };
    QTest::newRow("German") << "de_DE.UTF-8" << QStringList { "Figuren", "Tierbilder", "Leer" };
}

// Should also store the default set names in the desktop's language: the
// texts the build packed in are found on the Qt it was built with.
void LaunchedProductTest::startsShowsAndQuits()
{
    QFETCH(QString, language);
    QFETCH(QStringList, setNames);
    const QString settings = m_temp.filePath(QStringLiteral("config/Tirolla.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    // The names must come from this run. Without the removal, the German row could meet the
    // English names stored by the row before it. The result is ignored because the file may not
    // exist yet.
    QFile::remove(settings);
    QProcessEnvironment environment = displayEnvironment();
    environment.insert(QStringLiteral("LANG"), language);
    // LC_ALL outranks LANG and the other LC_ variables, and LANGUAGE can outrank both for the
    // choice of texts, so an inherited LANGUAGE is removed below.
    environment.insert(QStringLiteral("LC_ALL"), language);
    environment.remove(QStringLiteral("LANGUAGE"));
    QProcess product;
    product.setProcessEnvironment(environment);
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.start(QDir(m_prefix).filePath(QStringLiteral("Tirolla")));
    QVERIFY(product.waitForStarted());
    // Declared after the process, so it runs before the QProcess is destroyed. It also runs after
    // a normal end, so stopProcess has to accept a process that is already finished.
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });

    const QString window = m_display.waitForWindow(QStringLiteral("Tirolla"), product);
    if (window.isEmpty()) {
        // Stopped before reading, so that the message holds all the output up to the end.
        stopProcess(product);
        QFAIL(qPrintable(QStringLiteral("no window titled Tirolla on %1; the product said: %2")
                             .arg(m_display.name(), QString::fromLocal8Bit(product.readAll()))));
    }

    QString quitKey;
    {
        // The letter is read in the test's own process while this object lives; the braces end its
        // life before the key is sent. The same letter serves the German row, so the shortcut has
        // to be the same in both languages.
        TestEnvironment english;
        quitKey = Resourcen::MenueAblageBeendenShort().toLower();
    }
    QVERIFY(!quitKey.isEmpty());
    const QString failed = m_display.pressKeys(window, QStringLiteral("ctrl+") + quitKey);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    QVERIFY2(product.waitForFinished(30000), "the product did not quit on its Quit shortcut");
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QFile written(settings);
    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(settings));
    const QByteArray content = written.readAll();
    for (const QString &name : setNames)
        QVERIFY2(content.contains(name.toUtf8()), qPrintable(name));
    QVERIFY(!content.contains("Resourcen."));
}

QString LaunchedProductTest::startProduct(QProcess &product, QString &why) const
{
    return startProduct(product, displayEnvironment(), why);
}

// Sets why only on failure. If no window appears the process is left running, so callers set up
// their stop guard before the call.
QString LaunchedProductTest::startProduct(
    QProcess &product, const QProcessEnvironment &environment, QString &why) const
{
    product.setProcessEnvironment(environment);
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.start(QDir(m_prefix).filePath(QStringLiteral("Tirolla")));
    if (!product.waitForStarted()) {
        why = QStringLiteral("the product did not start");
        return {};
    }
    const QString window = m_display.waitForWindow(QStringLiteral("Tirolla"), product);
    if (window.isEmpty())
        why = QStringLiteral("no window titled Tirolla on %1; the product said: %2")
                  .arg(m_display.name(), QString::fromLocal8Bit(product.readAll()));
    return window;
}

// Empty stands for both a failed start and a missing window; no reason is passed on.
QString LaunchedProductTest::startOtherWindow(QProcess &other) const
{
    other.setProcessEnvironment(displayEnvironment());
    other.setStandardInputFile(QProcess::nullDevice());
    other.start(QStringLiteral(TIROLLA_XMESSAGE),
        { QStringLiteral("-title"), QStringLiteral("Other"), QStringLiteral("another window") });
    if (!other.waitForStarted())
        return {};
    return m_display.waitForWindow(QStringLiteral("Other"), other);
}

void LaunchedProductTest::terminationKeepsTheSettings_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Should: ended by the system (a logout, a kill), the product writes its
// settings as its Quit command does.
void LaunchedProductTest::terminationKeepsTheSettings()
{
    QFETCH(int, signal);
    const QString settings = m_temp.filePath(QStringLiteral("config/Tirolla.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    // Makes the file's existence at the end proof that this run wrote it.
    QFile::remove(settings);
    QProcess product;
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });
    QString why;
    QVERIFY2(!startProduct(product, why).isEmpty(), qPrintable(why));

    QCOMPARE(::kill(pid_t(product.processId()), signal), 0);
    QVERIFY2(product.waitForFinished(30000), "the product did not end on the signal");
    // A signal left to its default action would kill the process and give CrashExit here, so
    // NormalExit shows that the program handled it.
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QVERIFY(QFileInfo(settings).isFile());
}

// Should: with another window open, the window manager's Alt+Tab does not
// take the child out of the full-screen game.
void LaunchedProductTest::switchingKeysStayWithTheGame()
{
    QProcess other;
    auto stopOther = qScopeGuard([&] { stopProcess(other); });
    // The other window has to be there first, or Alt+Tab would have nothing to switch to.
    QVERIFY(!startOtherWindow(other).isEmpty());

    QProcess product;
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QString window = startProduct(product, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    // Activates the game, which then takes the keyboard.
    QVERIFY(m_display.pressKeys(window, QStringLiteral("shift")).isEmpty());
    QTest::qWait(500);

    // The active window is checked after each press. With two windows, two successful switches
    // would lead back to the game, and a single check at the end would miss them.
    for (int i = 0; i < 2; ++i) {
        // Without a window argument xdotool sends the keys through the server like a real
        // keyboard, so the window manager has its chance to catch them.
        const ProcessRun key = runProcess(QStringLiteral("xdotool"),
            { QStringLiteral("key"), QStringLiteral("alt+Tab") }, displayEnvironment());
        QCOMPARE(key.exitCode, 0);
        QTest::qWait(500);
        const ProcessRun active = runProcess(
            QStringLiteral("xdotool"), { QStringLiteral("getactivewindow") }, displayEnvironment());
        QCOMPARE(active.output.trimmed(), window);
    }
}

// Should hold off the screen saver once the game shows, let go with the same
// cookie when another window is active, and at quit before the program ends.
void LaunchedProductTest::screenStaysAwakeWhilePlaying()
{
    PrivateBus bus;
    const QString failed = bus.start();
    if (failed.contains(QStringLiteral("not installed")))
        QSKIP("dbus-daemon is not installed (scripts/install-deps.sh test)");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // On the bus before the product starts, so that its first call finds a receiver.
    DesktopStandIn desktop(bus.address(), DesktopStandIn::ScreenSaver);
    QVERIFY(desktop.registered);
    QProcessEnvironment environment = displayEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

    QProcess product;
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QString window = startProduct(product, environment, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QVERIFY(m_display.pressKeys(window, QStringLiteral("shift")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.calls.size(), 1, 10000);
    // A copy, because the list grows while the test goes on and a reference into it might not
    // survive that.
    const Call held = desktop.calls.at(0);
    QCOMPARE(held.what, "hold");
    QCOMPARE(held.application, "Tirolla");
    QCOMPARE(held.reason, "A child is playing Tirolla");

    QProcess other;
    auto stopOther = qScopeGuard([&] { stopProcess(other); });
    const QString otherWindow = startOtherWindow(other);
    QVERIFY(!otherWindow.isEmpty());
    QVERIFY(m_display.pressKeys(otherWindow, QStringLiteral("shift")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.calls.size(), 2, 10000);
    QCOMPARE(desktop.calls.at(1).what, "release");
    QCOMPARE(desktop.calls.at(1).token, held.token);

    QVERIFY(m_display.pressKeys(window, QStringLiteral("shift")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.calls.size(), 3, 10000);
    // The second hold has a token of its own to compare; the last release must carry this one, not
    // the first.
    const Call again = desktop.calls.at(2);
    QCOMPARE(again.what, "hold");
    QVERIFY(m_display.pressKeys(window, QStringLiteral("ctrl+x")).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(product.state() == QProcess::NotRunning, 30000);
    QCOMPARE(product.exitCode(), 0);
    // Not waited for: the release must already be in when the program has ended.
    QCOMPARE(desktop.calls.size(), 4);
    QCOMPARE(desktop.calls.at(3).what, "release");
    QCOMPARE(desktop.calls.at(3).token, again.token);
}

// Without a display the product only runs when "-platform offscreen" gets
// through the launcher's command line to Qt.
void LaunchedProductTest::qtOptionsReachTheRuntime()
{
    QProcessEnvironment environment = displayEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    QProcess product;
    product.setProcessEnvironment(environment);
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.start(QDir(m_prefix).filePath(QStringLiteral("Tirolla")),
        { QStringLiteral("-platform"), QStringLiteral("offscreen") });
    QVERIFY(product.waitForStarted());
    // Here the timeout is the good result: still running after three seconds means that the option
    // arrived.
    const bool ended = product.waitForFinished(3000);
    const QString output = QString::fromLocal8Bit(product.readAll());
    stopProcess(product);
    QVERIFY2(!ended, qPrintable(QStringLiteral("the product ended: ") + output));
}

void LaunchedProductTest::helpSpeaksTheDesktopLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("welcome");
    QTest::newRow("English") << "en_GB.UTF-8"
                             << "Tirolla Help"
                             << "Welcome to Tirolla";
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "Tirolla-Hilfe"
                            << "Willkommen bei Tirolla";
}

// Should: F1 in the running program opens the help of the desktop's language;
// the pages the viewer shows are the ones it unpacked.
void LaunchedProductTest::helpSpeaksTheDesktopLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, welcome);
    QTemporaryDir unpacked;
    QVERIFY(unpacked.isValid());
    QProcessEnvironment environment = displayEnvironment();
    environment.insert(QStringLiteral("LANG"), language);
    environment.insert(QStringLiteral("LC_ALL"), language);
    environment.remove(QStringLiteral("LANGUAGE"));
    // Qt takes its temporary folder from TMPDIR, so the search below sees only what this run
    // unpacked.
    environment.insert(QStringLiteral("TMPDIR"), unpacked.path());

    QProcess product;
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QString window = startProduct(product, environment, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    const QString failed = m_display.pressKeys(window, QStringLiteral("F1"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(!m_display.waitForWindow(title, product).isEmpty(),
        qPrintable(QStringLiteral("no help window titled ") + title));

    const QStringList folders
        = QDir(unpacked.path()).entryList({ QStringLiteral("tirolla-help-*") }, QDir::Dirs);
    // Also guards the first() below, which needs a list that is not empty.
    QCOMPARE(folders.size(), 1);
    QFile start(
        QDir(unpacked.filePath(folders.first())).filePath(QStringLiteral("001-Introduction.html")));
    QVERIFY2(start.open(QIODevice::ReadOnly), qPrintable(start.fileName()));
    QVERIFY(QString::fromUtf8(start.readAll()).contains(welcome));
}

// The test itself gets no GUI application, so it can run where only its private server offers a
// display.
QTEST_GUILESS_MAIN(LaunchedProductTest)
#include "tst_launchedproduct.moc"
