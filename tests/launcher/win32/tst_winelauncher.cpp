// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the x86_64 Tirolla.exe under wine64 in temporary application folders
// with stand-in runtime DLLs. Without a display wine's MessageBoxA returns at
// once; its text, caption and style come from wine's relay trace.
#include "LoadCases.h"
#include "PeReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Builds an application folder for each test, runs the launcher in it and compares what came back.
// installLauncher and placeLibrary lay out the files, run() starts wine and gathers a Run from the
// exit code, the trace and the report file, and the tests compare those fields with the constants
// below. init() gives every test new folders, so no library is left over from another test. The
// working directory is kept apart from the application folder, which lets a test tell which of the
// two was searched.
const QString RuntimeFile = QStringLiteral("VantorGUIFramework32.DLL");
const QString MissingFramework = QStringLiteral("Failed to locate Framework DLL");
const QString MissingEntry = QStringLiteral("Could not find the main entrypoint in Framework DLL");
const QString MissingBaked = QStringLiteral("Can't find baked resource");
// The start of the report after a successful hand-over; the tests append the expected command line
// to it.
const QByteArray HandedOver
    = "instance=executable\nprevious=null\nmodule=library\nshowCommand=10\n";

struct Run
{
    // Stays -1 when the run times out, cannot start or crashes.
    int exitCode = -1;
    QStringList messageBoxes; // "text|caption|style" for each MessageBoxA call
    QByteArray report; // what the stand-in runtime received; empty when not called
    QString log;
};

bool copyFile(const QString &from, const QString &to)
{
    // QFile::copy neither creates folders nor replaces a file: the folder is made first, and an
    // existing target gives false.
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
}

bool placeLibrary(const QString &folder, const QString &library)
{
    return copyFile(library, folder + u'/' + RuntimeFile);
}

QStringList messageBoxes(const QString &log)
{
    // Captures the two strings and the style and skips the window handle and the string addresses.
    // A call traced as (00000000,00401000 "A",00402000 "B",00000010) becomes "A|B|00000010". The
    // dot does not match a line break, so a match stays within one line of the trace.
    static const QRegularExpression call(QString::fromLatin1(
        R"re(Call user32\.MessageBoxA\([0-9a-f]+,[0-9a-f]+ "(.*)",[0-9a-f]+ "(.*)",([0-9a-f]+)\))re"));
    QStringList boxes;
    for (auto it = call.globalMatch(log); it.hasNext();) {
        const auto match = it.next();
        boxes += match.captured(1) + u'|' + match.captured(2) + u'|' + match.captured(3);
    }
    return boxes;
}

QString failure(const QString &message)
{
    // The trace prints the style in hexadecimal: 10 is MB_ICONERROR, and the plain OK button adds
    // nothing to it.
    return message + QStringLiteral("|Runtime Error|00000010");
}

} // namespace

class WineLauncherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void loadsAndHandsOver_data();
    void loadsAndHandsOver();
    void commandLinePassesThrough();
    void missingBakedResource();
    void currentFolderIsNotSearched();
    void deepInstallation();

private:
    // Returns the path of the copy, or an empty string when copying failed.
    QString installLauncher(const QString &appFolder, const QString &source = TIROLLA_EXE);
    Run run(
        const QString &executable, const QStringList &arguments = {}, const QString &exitCode = {});

    // Optional so that init() can replace it: emplace() destroys the old object, which removes its
    // folder, before it makes the next one.
    std::optional<QTemporaryDir> m_dir;
    QString m_app;
    QString m_current;
};

void WineLauncherTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(WINE_PREFIX "/system.reg")),
        "no wine prefix: run through ctest, whose fixture tst_winelauncher_start makes it");
}

void WineLauncherTest::init()
{
    // A fresh folder for every test.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_app = m_dir->filePath(QStringLiteral("app"));
    m_current = m_dir->filePath(QStringLiteral("current"));
    // Only the working directory is made here; copyFile creates the application folder when
    // something is placed in it.
    QVERIFY(QDir().mkpath(m_current));
}

QString WineLauncherTest::installLauncher(const QString &appFolder, const QString &source)
{
    const QString path = appFolder + QStringLiteral("/Tirolla.exe");
    return copyFile(source, path) ? path : QString();
}

Run WineLauncherTest::run(
    const QString &executable, const QStringList &arguments, const QString &exitCode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An exit code inherited from the caller's environment would change the results, so the
    // variable is removed here and set again only when a test asks for it.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "TIROLLA_TEST_EXIT" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(WINE_PREFIX));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("+relay"));
    // Turns off wine's .NET and HTML components, which would otherwise offer to install
    // themselves, and the helper that writes menu entries.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
        QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    if (!exitCode.isEmpty())
        environment.insert(QStringLiteral("TIROLLA_TEST_EXIT"), exitCode);

    // Wine's output goes to a file: helpers it starts may outlive the run.
    const QString logPath = m_dir->filePath(QStringLiteral("wine.log"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_current);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(logPath);
    // Both streams share one file; without Append, opening it a second time would truncate it.
    process.setStandardErrorFile(logPath, QIODevice::Append);
    process.start(QStringLiteral(WINE64), QStringList { executable } + arguments);
    Run result;
    // After two minutes wine is killed and the default Run goes back: exit code -1, no message
    // boxes, no report.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    QFile log(logPath);
    if (log.open(QIODevice::ReadOnly))
        result.log = QString::fromLocal8Bit(log.readAll());
    log.remove();
    result.messageBoxes = messageBoxes(result.log);
    // The relative place of the report is run()'s working directory. If the runtime was never
    // called there is no file, and the report stays empty.
    QFile report(m_current + QStringLiteral("/report.txt"));
    if (report.open(QIODevice::ReadOnly))
        result.report = report.readAll();
    // Removed like the log, so a later run in the same test cannot pick up an old report.
    report.remove();
    return result;
}

void WineLauncherTest::loadsAndHandsOver_data()
{
    // The rows come from the shared load cases; this test adds the name of its message column and
    // the two texts the launcher shows.
    addLoadCases("expectedMessage", MissingFramework, MissingEntry);
}

void WineLauncherTest::loadsAndHandsOver()
{
    QFETCH(QStringList, runtimeIn);
    QFETCH(QStringList, noEntryIn);
    QFETCH(QString, exitCode);
    QFETCH(int, expectedExit);
    QFETCH(QString, expectedMessage);

    const QString launcher = installLauncher(m_app);
    QVERIFY(!launcher.isEmpty());
    for (const QString &folder : runtimeIn)
        QVERIFY(placeLibrary(m_app + u'/' + folder, QStringLiteral(TEST_RUNTIME)));
    for (const QString &folder : noEntryIn)
        QVERIFY(placeLibrary(m_app + u'/' + folder, QStringLiteral(TEST_NOENTRY)));

    const Run result = run(launcher, {}, exitCode);
    // Wine's own failures end with 1 as well: the message boxes tell them apart.
    QCOMPARE(result.messageBoxes,
        expectedMessage.isEmpty() ? QStringList() : QStringList { failure(expectedMessage) });
    // QVERIFY2 instead of QCOMPARE, to show the end of wine's trace when the code differs.
    QVERIFY2(result.exitCode == expectedExit, qPrintable(result.log.right(2000)));
    // A message and a hand-over exclude each other: when a message is expected, the report must be
    // empty.
    QCOMPARE(result.report, expectedMessage.isEmpty() ? HandedOver + "commandLine=" : QByteArray());
}

// WinMain's command line, without the program name, reaches MainExport unchanged.
void WineLauncherTest::commandLinePassesThrough()
{
    const QString launcher = installLauncher(m_app);
    QVERIFY(placeLibrary(m_app + QStringLiteral("/Tirolla Libs"), QStringLiteral(TEST_RUNTIME)));
    // The arguments leave here as separate strings; wine joins them into one Windows command line
    // and quotes the one with a blank.
    const Run result = run(launcher, { "-platform", "offscreen", "a b" });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report, HandedOver + "commandLine=-platform offscreen \"a b\"");
}

// Without the BAKED resource nothing is searched: the type's name is changed
// in a copy of the executable.
void WineLauncherTest::missingBakedResource()
{
    QFile source(QStringLiteral(TIROLLA_EXE));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray exe = source.readAll();
    PeReader pe;
    QVERIFY2(pe.read(exe), qPrintable(pe.error()));
    qint64 nameAt = -1;
    for (const PeResource &r : pe.resources()) {
        if (r.typeName == QStringLiteral("BAKED"))
            nameAt = r.typeNameAt;
    }
    QVERIFY(nameAt > 0);
    // The name is stored as UTF-16, two bytes a letter, so the fifth letter starts at byte 8. The
    // length stays the same and no offset in the file moves.
    exe[nameAt + 8] = 'X'; // BAKED -> BAKEX
    const QString patched = m_dir->filePath(QStringLiteral("patched.exe"));
    QFile out(patched);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(exe) == exe.size());
    out.close();

    const QString launcher = installLauncher(m_app, patched);
    // The runtime lies where commandLinePassesThrough loads it from, so only the missing resource
    // can explain the failure.
    QVERIFY(placeLibrary(m_app + QStringLiteral("/Tirolla Libs"), QStringLiteral(TEST_RUNTIME)));
    const Run result = run(launcher);
    QCOMPARE(result.messageBoxes, QStringList { failure(MissingBaked) });
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.report, QByteArray());
}

void WineLauncherTest::currentFolderIsNotSearched()
{
    const QString launcher = installLauncher(m_app);
    // run() starts the launcher with m_current as its working directory, and the application
    // folder holds no runtime.
    QVERIFY(placeLibrary(m_current, QStringLiteral(TEST_RUNTIME)));
    const Run result = run(launcher);
    QCOMPARE(result.messageBoxes, QStringList { failure(MissingFramework) });
    QCOMPARE(result.exitCode, 1);
}

// An executable path longer than the 260-unit buffers: no overrun, the
// runtime beside it is not found.
void WineLauncherTest::deepInstallation()
{
    QString app = m_app;
    // Each pass adds 61 characters: from 40 the path grows to 345 in five passes. Parts of 60 stay
    // below the file system's limit for a single name.
    while (app.size() < 300)
        app += QStringLiteral("/") + QString(60, u'd');
    const QString launcher = installLauncher(app);
    QVERIFY(placeLibrary(app + QStringLiteral("/Tirolla Libs"), QStringLiteral(TEST_RUNTIME)));
    const Run result = run(launcher);
    QCOMPARE(result.messageBoxes, QStringList { failure(MissingFramework) });
    QCOMPARE(result.exitCode, 1);
}

QTEST_GUILESS_MAIN(WineLauncherTest)
#include "tst_winelauncher.moc"
