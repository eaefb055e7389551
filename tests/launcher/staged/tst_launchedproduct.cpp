// SPDX-License-Identifier: GPL-3.0-or-later
// Stages the build with `cmake --install` and starts the product through its
// launcher on a private X server: a window titled "Tirolla" appears, the Quit
// shortcut ends the program and the settings file is written.
#include "TestSeams.h"
#include "XDisplay.h"
#include "app/Resourcen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Installs the build once into a temporary prefix and runs the launcher from there as a child
// process, so the checks apply to the staged tree and not to the build folder. initTestCase has to
// succeed first: the other slots take their paths from prefix_ and their child's environment from
// displayEnvironment. One private display and one temporary folder serve all the slots.
class LaunchedProductTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowsLaunchersStaged();
    void startsShowsAndQuits();
    void qtOptionsReachTheRuntime();

private:
    // Points HOME and the configuration folder into temp_, so a run neither reads nor changes the
    // settings of whoever runs the test.
    QProcessEnvironment displayEnvironment() const;

    // Declared first and so destroyed last: the folder is removed only after display_ is gone.
    QTemporaryDir temp_;
    QString prefix_;
    XDisplay display_;
};

void LaunchedProductTest::initTestCase()
{
    QVERIFY(temp_.isValid());
    prefix_ = temp_.filePath(QStringLiteral("Tirolla"));
    const ProcessRun install = runProcess(QStringLiteral(TIROLLA_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(TIROLLA_BUILD_DIR),
            QStringLiteral("--prefix"), prefix_ },
        QProcessEnvironment::systemEnvironment(), 300000);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    // start() answers with an error text; an empty one means success.
    const QString failed = display_.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

QProcessEnvironment LaunchedProductTest::displayEnvironment() const
{
    QProcessEnvironment environment = display_.environment();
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

void LaunchedProductTest::startsShowsAndQuits()
{
    QVERIFY(QDir().mkpath(temp_.filePath(QStringLiteral("config"))));
    QProcess product;
    product.setProcessEnvironment(displayEnvironment());
    // Merged, so that readAll() also returns what the product wrote to standard error, for the
    // failure texts.
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.start(QDir(prefix_).filePath(QStringLiteral("Tirolla")));
    QVERIFY(product.waitForStarted());
    // A failed QVERIFY returns from the slot at once; the guard ends the child on those paths too.
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });

    const QString window = display_.waitForWindow(QStringLiteral("Tirolla"), product);
    if (window.isEmpty()) {
        // Stopped before reading, so the message holds the output up to the product's end.
        stopProcess(product);
        QFAIL(qPrintable(QStringLiteral("no window titled Tirolla on %1; the product said: %2")
                             .arg(display_.name(), QString::fromLocal8Bit(product.readAll()))));
    }

    QString quitKey;
    {
        // The shortcut is read while a TestEnvironment exists, and the block ends it before any
        // key is sent. A letter "Q" would give "ctrl+q".
        TestEnvironment english;
        quitKey = Resourcen::MenueAblageBeendenShort().toLower();
    }
    QVERIFY(!quitKey.isEmpty());
    const QString failed = display_.pressKeys(window, QStringLiteral("ctrl+") + quitKey);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    QVERIFY2(product.waitForFinished(30000), "the product did not quit on its Quit shortcut");
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QVERIFY(QFileInfo(temp_.filePath(QStringLiteral("config/Tirolla.ini"))).isFile());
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
    // Here a timeout is the success: the product must still be running after three seconds.
    const bool ended = product.waitForFinished(3000);
    const QString output = QString::fromLocal8Bit(product.readAll());
    // Before the check, whose failure would return and skip the stop.
    stopProcess(product);
    QVERIFY2(!ended, qPrintable(QStringLiteral("the product ended: ") + output));
}

QTEST_GUILESS_MAIN(LaunchedProductTest)
#include "tst_launchedproduct.moc"
