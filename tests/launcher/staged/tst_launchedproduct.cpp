// SPDX-License-Identifier: GPL-3.0-or-later
// Stages the build with `cmake --install` and starts the product through its
// launcher on a private X server: a window titled "Tirolla" appears, the Quit
// shortcut ends the program and the settings file is written.
#include "TestSeams.h"
#include "app/Resourcen.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, int timeout = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        return { -1, QStringLiteral("timed out: ") + QString::fromLocal8Bit(process.readAll()) };
    }
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return { code, QString::fromLocal8Bit(process.readAll()) };
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}

} // namespace

class LaunchedProductTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowsLaunchersStaged();
    void startsShowsAndQuits();
    void terminationKeepsTheSettings_data();
    void terminationKeepsTheSettings();
    void switchingKeysStayWithTheGame();
    void qtOptionsReachTheRuntime();

private:
    QProcessEnvironment displayEnvironment() const;
    // Starts the staged product and waits for its visible window, whose id
    // it returns (empty on failure, with the reason in `why`).
    QString startProduct(QProcess &product, QString &why) const;
    Run xdotool(const QStringList &arguments) const;

    QTemporaryDir temp_;
    QString prefix_;
    QString display_;
    QProcess xvfb_;
    QProcess openbox_;
};

void LaunchedProductTest::initTestCase()
{
    QVERIFY(temp_.isValid());
    prefix_ = temp_.filePath(QStringLiteral("Tirolla"));
    const Run install = run(QStringLiteral(TIROLLA_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(TIROLLA_BUILD_DIR),
            QStringLiteral("--prefix"), prefix_ },
        QProcessEnvironment::systemEnvironment(), 300000);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    // Xvfb picks a free display and writes its number to the given descriptor.
    xvfb_.setStandardInputFile(QProcess::nullDevice());
    xvfb_.start(QStringLiteral(TIROLLA_XVFB),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp") });
    QVERIFY(xvfb_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning, 30000);
    display_ = u':' + QString::fromLatin1(xvfb_.readLine().trimmed());
    QVERIFY2(display_.size() > 1, "Xvfb did not start");

    // Full screen and keyboard focus need a window manager.
    openbox_.setProcessEnvironment(displayEnvironment());
    openbox_.setStandardInputFile(QProcess::nullDevice());
    openbox_.setStandardOutputFile(QProcess::nullDevice());
    openbox_.setStandardErrorFile(QProcess::nullDevice());
    openbox_.start(QStringLiteral(TIROLLA_OPENBOX), { QStringLiteral("--sm-disable") });
    QVERIFY(openbox_.waitForStarted());
    // A window mapped before the window manager runs may never be managed.
    QDeadlineTimer deadline(30000);
    bool managed = false;
    while (!managed && !deadline.hasExpired()) {
        const Run check = run(QStringLiteral(TIROLLA_XPROP),
            { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") },
            displayEnvironment(), 10000);
        managed = check.output.contains(QStringLiteral("window id"));
        if (!managed)
            QTest::qWait(100);
    }
    QVERIFY2(managed, "openbox did not start");
}

void LaunchedProductTest::cleanupTestCase()
{
    stop(openbox_);
    stop(xvfb_);
}

QProcessEnvironment LaunchedProductTest::displayEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("HOME"), temp_.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), temp_.filePath(QStringLiteral("config")));
    return environment;
}

void LaunchedProductTest::windowsLaunchersStaged()
{
    if (!TIROLLA_WINDOWS)
        QSKIP("mingw-w64 is missing: no Windows launchers");
    for (const char *arch : { "i686", "x86_64" }) {
        const QString exe = QDir(prefix_).filePath(
            QStringLiteral(TIROLLA_WINDOWS_DIR "/%1/Tirolla.exe").arg(QLatin1String(arch)));
        QVERIFY2(QFileInfo(exe).isFile(), qPrintable(exe));
    }
}

QString LaunchedProductTest::startProduct(QProcess &product, QString &why) const
{
    product.setProcessEnvironment(displayEnvironment());
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.start(QDir(prefix_).filePath(QStringLiteral("Tirolla")));
    if (!product.waitForStarted()) {
        why = QStringLiteral("the product did not start");
        return {};
    }
    // Polled rather than `search --sync`, which can miss a window that Qt
    // names after mapping it.
    QString window;
    QDeadlineTimer deadline(30000);
    while (window.isEmpty() && !deadline.hasExpired() && product.state() == QProcess::Running) {
        const Run search = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--name"), QStringLiteral("^Tirolla$") });
        window = search.output.split(u'\n', Qt::SkipEmptyParts).value(0).trimmed();
        if (window.isEmpty())
            QTest::qWait(250);
    }
    if (window.isEmpty())
        why = QStringLiteral("no window titled Tirolla on %1; the product said: %2")
                  .arg(display_, QString::fromLocal8Bit(product.readAll()));
    return window;
}

Run LaunchedProductTest::xdotool(const QStringList &arguments) const
{
    return run(QStringLiteral(TIROLLA_XDOTOOL), arguments, displayEnvironment(), 30000);
}

void LaunchedProductTest::startsShowsAndQuits()
{
    QVERIFY(QDir().mkpath(temp_.filePath(QStringLiteral("config"))));
    QFile::remove(temp_.filePath(QStringLiteral("config/Tirolla.ini")));
    QProcess product;
    auto stopProduct = qScopeGuard([&] { stop(product); });
    QString why;
    const QString window = startProduct(product, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    const QProcessEnvironment environment = displayEnvironment();

    QString quitKey;
    {
        TestEnvironment english;
        quitKey = Resourcen::MenueAblageBeendenShort().toLower();
    }
    QVERIFY(!quitKey.isEmpty());
    const Run activate = run(QStringLiteral(TIROLLA_XDOTOOL),
        { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }, environment, 30000);
    QVERIFY2(activate.exitCode == 0, qPrintable(activate.output));
    const Run key = run(QStringLiteral(TIROLLA_XDOTOOL),
        { QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
            QStringLiteral("ctrl+") + quitKey },
        environment, 30000);
    QVERIFY2(key.exitCode == 0, qPrintable(key.output));

    QVERIFY2(product.waitForFinished(30000), "the product did not quit on its Quit shortcut");
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QVERIFY(QFileInfo(temp_.filePath(QStringLiteral("config/Tirolla.ini"))).isFile());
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
    const QString settings = temp_.filePath(QStringLiteral("config/Tirolla.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QFile::remove(settings);
    QProcess product;
    auto stopProduct = qScopeGuard([&] { stop(product); });
    QString why;
    QVERIFY2(!startProduct(product, why).isEmpty(), qPrintable(why));

    QCOMPARE(::kill(pid_t(product.processId()), signal), 0);
    QVERIFY2(product.waitForFinished(30000), "the product did not end on the signal");
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QVERIFY(QFileInfo(settings).isFile());
}

// Should: with another window open, the window manager's Alt+Tab does not
// take the child out of the full-screen game.
void LaunchedProductTest::switchingKeysStayWithTheGame()
{
    QProcess other;
    other.setProcessEnvironment(displayEnvironment());
    other.setStandardInputFile(QProcess::nullDevice());
    other.start(QStringLiteral(TIROLLA_XMESSAGE),
        { QStringLiteral("-name"), QStringLiteral("other"), QStringLiteral("another window") });
    QVERIFY(other.waitForStarted());
    auto stopOther = qScopeGuard([&] { stop(other); });
    QTRY_VERIFY_WITH_TIMEOUT(!xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--classname"), QStringLiteral("other") })
                                  .output.trimmed()
                                  .isEmpty(),
        30000);

    QProcess product;
    auto stopProduct = qScopeGuard([&] { stop(product); });
    QString why;
    const QString window = startProduct(product, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QCOMPARE(
        xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }).exitCode,
        0);
    // The game takes the keyboard once it is active and full screen.
    QTest::qWait(500);

    for (int i = 0; i < 2; ++i) {
        QCOMPARE(xdotool({ QStringLiteral("key"), QStringLiteral("alt+Tab") }).exitCode, 0);
        QTest::qWait(500);
        QCOMPARE(xdotool({ QStringLiteral("getactivewindow") }).output.trimmed(), window);
    }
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
    product.start(QDir(prefix_).filePath(QStringLiteral("Tirolla")),
        { QStringLiteral("-platform"), QStringLiteral("offscreen") });
    QVERIFY(product.waitForStarted());
    const bool ended = product.waitForFinished(3000);
    const QString output = QString::fromLocal8Bit(product.readAll());
    stop(product);
    QVERIFY2(!ended, qPrintable(QStringLiteral("the product ended: ") + output));
}

QTEST_GUILESS_MAIN(LaunchedProductTest)
#include "tst_launchedproduct.moc"
