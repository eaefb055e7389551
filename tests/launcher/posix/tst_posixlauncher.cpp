// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the POSIX launcher, as built and under AddressSanitizer, in temporary
// application folders with stand-in runtime libraries.
#include "LoadCases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QString RuntimeFile = QStringLiteral("libTirollaRuntime.so");
// The messages include their newline because tests compare them with the whole of standard error;
// any extra output makes them fail.
const QByteArray MissingFramework = "Runtime Error: Failed to locate Framework DLL\n";
const QByteArray MissingEntry
    = "Runtime Error: Could not find the main entrypoint in Framework DLL\n";
const QByteArray MissingBaked = "Runtime Error: Can't find baked resource\n";
// The report's fixed beginning. Tests append "commandLine=" and the expected text, which has no
// newline after it.
const QByteArray HandedOver
    = "instance=executable\nprevious=null\nmodule=library\nshowCommand=10\n";
// AddressSanitizer's default exit code is 1, which is also what the launcher returns on failure. A
// code of its own keeps a memory error from passing for an expected failure.
constexpr int AsanExitCode = 86;

struct Run
{
    // Stays -1 when the program does not start, runs out of time or is ended by a signal.
    int exitCode = -1;
    QByteArray standardError;
    QByteArray report; // what the stand-in runtime received; empty when not called
};

// Creates missing parent folders first, since QFile::copy does not. It also refuses to overwrite,
// so copying twice to the same path returns false.
bool copyExecutable(const QString &from, const QString &to)
{
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
}

bool placeLibrary(const QString &appFolder, const QString &folder, const QString &library)
{
    return copyExecutable(library, appFolder + u'/' + folder + u'/' + RuntimeFile);
}

// A folder below `base` whose path is exactly `length` characters long.
QString folderOfLength(const QString &base, int length)
{
    // Adds folders of at most 100 characters, as file systems limit the length of a single name.
    // From a base of 20 to a length of 300 the path grows to 121, 222 and then, with a last part
    // of 77, to 300. A base already that long comes back unchanged.
    QString path = base;
    while (path.size() < length) {
        const int part = qMin(100, length - int(path.size()) - 1);
        path += u'/' + QString(qMax(part, 1), u'd');
    }
    return path;
}

// A stand-in dialog tool: a shell script named `name` in `folder`.
bool writeTool(const QString &folder, const QString &name, const QByteArray &body)
{
    QFile script(folder + u'/' + name);
    if (!QDir().mkpath(folder) || !script.open(QIODevice::WriteOnly))
        return false;
    // The shell is named by its full path, so the script starts even when PATH holds nothing but
    // the tools folder.
    script.write("#!/bin/sh\n" + body);
    // Closing writes out the buffered text and must come before the tool is started: Linux refuses
    // to execute a file that is still open for writing.
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class PosixLauncherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void loadsAndHandsOver_data();
    void loadsAndHandsOver();
    void commandLinePassesThrough_data();
    void commandLinePassesThrough();
    void bakedSection_data();
    void bakedSection();
    void deepInstallation_data();
    void deepInstallation();
    void followsSymlinkToItsFolder();
    void unloadableLibraryGivesItsReason();
    void errorDialogThroughDesktopTool_data();
    void errorDialogThroughDesktopTool();
    void errorDialogFallsBack_data();
    void errorDialogFallsBack();

private:
    QString installLauncher(const QString &appFolder);
    Run run(const QString &program, const QStringList &arguments = {},
        const QProcessEnvironment &extra = {});

    // The launcher build under test, which installLauncher() copies; init() sets it from the
    // global row.
    QString m_launcher;
    std::optional<QTemporaryDir> m_dir;
    // Just a path after init(); installLauncher() creates the folder.
    QString m_app;
    QString m_current;
};

// Qt Test treats these as global rows: each test function runs with all its own rows once for
// "product" and once for "asan".
void PosixLauncherTest::initTestCase_data()
{
    QTest::addColumn<QString>("launcher");
    QTest::newRow("product") << QStringLiteral(LAUNCHER);
    QTest::newRow("asan") << QStringLiteral(LAUNCHER_ASAN);
}

// Qt Test calls this before each data row as well, so no row sees files of an earlier one.
// Emplacing a new QTemporaryDir destroys the previous one, which deletes its folder.
void PosixLauncherTest::init()
{
    QFETCH_GLOBAL(QString, launcher);
    m_launcher = launcher;
    // A fresh folder for every test.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_app = m_dir->filePath(QStringLiteral("app"));
    m_current = m_dir->filePath(QStringLiteral("current"));
    QVERIFY(QDir().mkpath(m_current));
}

// Returns the path of the copy, or an empty string when copying failed. The file name adds 8
// characters with its slash, which the lengths in deepInstallation_data() count on.
QString PosixLauncherTest::installLauncher(const QString &appFolder)
{
    const QString path = appFolder + QStringLiteral("/Tirolla");
    return copyExecutable(m_launcher, path) ? path : QString();
}

// Starts the program in m_current with a controlled environment, waits for its end and collects
// exit code, standard error and report.
Run PosixLauncherTest::run(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "TIROLLA_TEST_EXIT" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"), QStringLiteral("exitcode=%1").arg(AsanExitCode));
    // Inserted last, so a test can put back a variable removed above, as the dialog tests do with
    // DISPLAY.
    environment.insert(extra);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_current);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Run result;
    // Also false when the program could not be started. The second wait lets a killed process end
    // before the QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardError = process.readAllStandardError();
    // The file is missing when the runtime was not called, which leaves the report empty. Removing
    // it afterwards keeps a later run in the same folder from picking up old content.
    QFile report(m_current + QStringLiteral("/report.txt"));
    if (report.open(QIODevice::ReadOnly))
        result.report = report.readAll();
    report.remove();
    return result;
}

// The rows come from LoadCases.h; this test passes in the name of its message column and the texts
// that the POSIX launcher prints.
void PosixLauncherTest::loadsAndHandsOver_data()
{
    addLoadCases("expectedError", MissingFramework, MissingEntry);
}

void PosixLauncherTest::loadsAndHandsOver()
{
    QFETCH(QStringList, runtimeIn);
    QFETCH(QStringList, noEntryIn);
    // Text rather than a number, so that an empty value can mean that TIROLLA_TEST_EXIT is not set
    // at all.
    QFETCH(QString, exitCode);
    QFETCH(int, expectedExit);
    QFETCH(QByteArray, expectedError);

    const QString launcher = installLauncher(m_app);
    QVERIFY(!launcher.isEmpty());
    for (const QString &folder : runtimeIn)
        QVERIFY(placeLibrary(m_app, folder, QStringLiteral(TEST_RUNTIME)));
    // A folder must not be in both lists: the second copy would meet an existing file and fail.
    for (const QString &folder : noEntryIn)
        QVERIFY(placeLibrary(m_app, folder, QStringLiteral(TEST_NOENTRY)));
    QProcessEnvironment environment;
    if (!exitCode.isEmpty())
        environment.insert(QStringLiteral("TIROLLA_TEST_EXIT"), exitCode);

    const Run result = run(launcher, {}, environment);
    QCOMPARE(result.standardError, expectedError);
    QCOMPARE(result.exitCode, expectedExit);
    // A run that ends in an error must also leave no report, which shows that the runtime was not
    // entered.
    QCOMPARE(result.report, expectedError.isEmpty() ? HandedOver + "commandLine=" : QByteArray());
}

// Arguments that need it are put in double quotes, and a quote inside becomes three, the form in
// which QProcess::splitCommand reads a literal quote.
void PosixLauncherTest::commandLinePassesThrough_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("commandLine");

    QTest::newRow("none") << QStringList() << QByteArray();
    QTest::newRow("Qt options") << QStringList { "-platform", "offscreen" }
                                << QByteArray("-platform offscreen");
    QTest::newRow("blank inside") << QStringList { "a b", "c" } << QByteArray("\"a b\" c");
    // The text say "hi" gets one quote on each outer side and three for each inner one, so four
    // stand at the end.
    QTest::newRow("quotes") << QStringList { "say \"hi\"" } << QByteArray(R"("say """hi"""")");
    // Five quotes: the opening one, three for the character itself and the closing one.
    QTest::newRow("only a quote") << QStringList { "\"" } << QByteArray(R"(""""")");
    QTest::newRow("tab and newline") << QStringList { "a\tb\nc" } << QByteArray("\"a\tb\nc\"");
    // Both words are quoted although neither holds an ordinary blank. The second needs it: Qt
    // counts the no-break space as white space, so splitCommand would cut the word there. The
    // expected bytes are UTF-8.
    QTest::newRow("non-ASCII") << QStringList { QStringLiteral("B\u00e4r"),
        QStringLiteral("x\u00a0y") }
                               << QByteArray("\"B\xc3\xa4r\" \"x\xc2\xa0y\"");
}

// The runtime splits the command line with QProcess::splitCommand: the words
// must come back as the launcher received them.
void PosixLauncherTest::commandLinePassesThrough()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, commandLine);

    const QString launcher = installLauncher(m_app);
    QVERIFY(placeLibrary(m_app, QStringLiteral("Tirolla Libs"), QStringLiteral(TEST_RUNTIME)));
    const Run result = run(launcher, arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.report, HandedOver + "commandLine=" + commandLine);
    // Checks the expected text of the row itself; as the line above has matched it with the
    // report, the result holds for the launcher's output too.
    QCOMPARE(QProcess::splitCommand(QString::fromUtf8(commandLine)), arguments);
}

void PosixLauncherTest::bakedSection_data()
{
    QTest::addColumn<QStringList>("objcopy"); // {} removes the section
    QTest::addColumn<QByteArray>("newName"); // written into the section, as is
    QTest::addColumn<QString>("folder"); // where the runtime must be found
    QTest::addColumn<QByteArray>("expectedError");

    // The null name, as opposed to an empty one, tells the test to write no name file and to pass
    // objcopy just the section to remove.
    QTest::newRow("removed") << QStringList { "--remove-section", ".tirolla.baked" } << QByteArray()
                             << QString() << MissingBaked;
    QTest::newRow("replaced") << QStringList { "--update-section" }
                              << QByteArray("Other Libs").leftJustified(512, '\0')
                              << QStringLiteral("Other Libs") << QByteArray();
    // Length 5 takes in the terminator, so the section shrinks to the name and a single zero byte.
    QTest::newRow("short, no padding")
        << QStringList { "--update-section" } << QByteArray("Mine", 5) << QStringLiteral("Mine")
        << QByteArray();
}

// The folder name is data in the executable: a build step changes it without
// compiling, and an executable without it fails before searching.
void PosixLauncherTest::bakedSection()
{
    QFETCH(QStringList, objcopy);
    QFETCH(QByteArray, newName);
    QFETCH(QString, folder);
    QFETCH(QByteArray, expectedError);

    const QString launcher = installLauncher(m_app);
    QStringList arguments = objcopy;
    if (!newName.isNull()) {
        const QString nameFile = m_dir->filePath(QStringLiteral("name.bin"));
        QFile file(nameFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(newName);
        file.close();
        // Completes --update-section, which takes the section and the file with its new content as
        // one argument.
        arguments << QStringLiteral(".tirolla.baked=") + nameFile;
    }
    // Given a single file, objcopy rewrites it in place. A failure has to stop the test here, or
    // the launcher would run unchanged.
    QCOMPARE(QProcess::execute(QStringLiteral(OBJCOPY), arguments << launcher), 0);
    // A trap under the usual folder name: a launcher that still searched there would load this
    // library and report a missing entry point, which no row expects.
    QVERIFY(placeLibrary(m_app, QStringLiteral("Tirolla Libs"), QStringLiteral(TEST_NOENTRY)));
    if (!folder.isEmpty())
        QVERIFY(placeLibrary(m_app, folder, QStringLiteral(TEST_RUNTIME)));

    const Run result = run(launcher);
    QCOMPARE(result.standardError, expectedError);
    QCOMPARE(result.exitCode, expectedError.isEmpty() ? 0 : 1);
}

void PosixLauncherTest::deepInstallation_data()
{
    QTest::addColumn<int>("folderLength");
    QTest::addColumn<QString>("runtimeIn"); // relative to the app folder, or "current:" + folder
    QTest::addColumn<QByteArray>("expectedError");

    // The executable's own path does not fit 260 units: the folder name alone
    // is tried, relative to the current folder; the fallback cannot be built.
    QTest::newRow("path too long") << 300 << QStringLiteral("Tirolla Libs") << MissingFramework;
    QTest::newRow("path too long, folder in current folder")
        << 300 << QStringLiteral("current:Tirolla Libs") << QByteArray();
    // The executable fits, its folder with "Tirolla Libs" does not, with "Libs" it does.
    QTest::newRow("first folder too long, fallback fits")
        << 249 << QStringLiteral("Libs") << QByteArray();
    // In both rows with 249 the executable's path has 257 characters and fits. The folder with its
    // slash has 250, so "Tirolla Libs" brings it to 262, over the limit of 259, and "Libs" to 254.
    // A library in the first folder is therefore out of reach.
    QTest::newRow("first folder too long, fallback empty")
        << 249 << QStringLiteral("Tirolla Libs") << MissingFramework;
}

// Paths beyond the launcher's buffers fail cleanly (the AddressSanitizer run
// shows that nothing is written past them).
void PosixLauncherTest::deepInstallation()
{
    QFETCH(int, folderLength);
    QFETCH(QString, runtimeIn);
    QFETCH(QByteArray, expectedError);

    const QString app = folderOfLength(m_dir->path(), folderLength);
    // The length of the temporary folder differs between machines, and one longer than the wanted
    // length cannot be shortened. The row's arithmetic holds just for the exact length.
    QCOMPARE(app.size(), folderLength);
    const QString launcher = installLauncher(app);
    QVERIFY(!launcher.isEmpty());
    // mid(8) drops the prefix "current:". The library then lies in the working folder that run()
    // sets and not beside the executable.
    if (runtimeIn.startsWith(QStringLiteral("current:")))
        QVERIFY(placeLibrary(m_current, runtimeIn.mid(8), QStringLiteral(TEST_RUNTIME)));
    else
        QVERIFY(placeLibrary(app, runtimeIn, QStringLiteral(TEST_RUNTIME)));

    const Run result = run(launcher);
    QCOMPARE(result.standardError, expectedError);
    QCOMPARE(result.exitCode, expectedError.isEmpty() ? 0 : 1);
}

void PosixLauncherTest::followsSymlinkToItsFolder()
{
    const QString launcher = installLauncher(m_app);
    QVERIFY(placeLibrary(m_app, QStringLiteral("Tirolla Libs"), QStringLiteral(TEST_RUNTIME)));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("bin"))));
    const QString link = m_dir->filePath(QStringLiteral("bin/tirolla"));
    // No library folder lies beside the link, so the run succeeds just when the launcher follows
    // the link and searches beside the real file.
    QVERIFY(QFile::link(launcher, link));

    const Run result = run(link);
    QCOMPARE(result.standardError, QByteArray());
    QCOMPARE(result.exitCode, 0);
}

// A library that is there but does not load: the loader's reason goes to
// standard error before the usual message.
void PosixLauncherTest::unloadableLibraryGivesItsReason()
{
    const QString launcher = installLauncher(m_app);
    const QString library = m_app + QStringLiteral("/Tirolla Libs/") + RuntimeFile;
    QVERIFY(QDir().mkpath(QFileInfo(library).path()));
    QFile broken(library);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();

    const Run result = run(launcher);
    QCOMPARE(result.exitCode, 1);
    // The output ends in a newline, so two lines split into three parts, the last one empty. A
    // count of 3 also shows that the absent fallback folder adds no reason of its own.
    const QList<QByteArray> lines = result.standardError.split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(library.toUtf8()), lines[0].constData());
    // split() removed the newline that the constant contains.
    QCOMPARE(lines[1] + '\n', MissingFramework);
}

// Each row puts a single tool on the PATH, so the launcher has to pass over the names it does not
// find and use that tool's own options.
void PosixLauncherTest::errorDialogThroughDesktopTool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("expectedArguments"); // {}: the tool is not started

    QTest::newRow("zenity") << QStringLiteral("zenity") << QStringLiteral(":99")
                            << QStringList { "--error", "--no-markup", "--title", "Runtime Error",
                                   "--text", "Failed to locate Framework DLL" };
    QTest::newRow("kdialog") << QStringLiteral("kdialog") << QStringLiteral(":99")
                             << QStringList { "--title", "Runtime Error", "--error",
                                    "Failed to locate Framework DLL" };
    QTest::newRow("xmessage") << QStringLiteral("xmessage") << QStringLiteral(":99")
                              << QStringList { "-center", "-title", "Runtime Error", "-buttons",
                                     "OK:0", "-default", "OK", "Failed to locate Framework DLL" };
    // The tool is there, but without a display it must not be started.
    QTest::newRow("no display") << QStringLiteral("zenity") << QString() << QStringList();
}

// With a display the message also goes to the first desktop tool found on the
// PATH, started directly with the message as one argument.
void PosixLauncherTest::errorDialogThroughDesktopTool()
{
    QFETCH(QString, tool);
    QFETCH(QString, display);
    QFETCH(QStringList, expectedArguments);

    const QString launcher = installLauncher(m_app);
    const QString tools = m_dir->filePath(QStringLiteral("tools"));
    const QString log = m_dir->filePath(QStringLiteral("dialog.log"));
    // Writes each argument on a line of its own; the quoted "$@" keeps a message with blanks
    // whole, so a message split into words would show as extra lines. The script gets by with
    // shell built-ins, as the PATH leads to no other programs.
    QVERIFY(writeTool(
        tools, tool, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$DIALOG_LOG\"\n"));

    QProcessEnvironment environment;
    // Replaces the PATH instead of extending it, so dialog tools installed on the machine are not
    // found.
    environment.insert(QStringLiteral("PATH"), tools);
    environment.insert(QStringLiteral("DIALOG_LOG"), log);
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    const Run result = run(launcher, {}, environment);
    QCOMPARE(result.standardError, MissingFramework);
    QCOMPARE(result.exitCode, 1);

    QFile written(log);
    // The script creates the log as soon as it runs, so a missing file proves that the tool was
    // not started.
    if (expectedArguments.isEmpty()) {
        QVERIFY(!written.exists());
        return;
    }
    // Read right after the launcher has ended, so the launcher must wait for the tool to finish.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(
        QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts), expectedArguments);
}

void PosixLauncherTest::errorDialogFallsBack_data()
{
    // How each stand-in tool ends: an exit status, "signal" (killed, as
    // kdialog aborts without a display), "closed" (zenity's box closed by
    // the user without its OK button), or absent.
    QTest::addColumn<QStringList>("endings"); // zenity, kdialog, xmessage
    // The tools expected in the log, in the order of their start.
    QTest::addColumn<QStringList>("started");
    QTest::newRow("zenity shows it") << QStringList { "0", "0", "0" } << QStringList { "zenity" };
    QTest::newRow("zenity without a display, kdialog shows it")
        << QStringList { "1", "0", "0" } << QStringList { "zenity", "kdialog" };
    QTest::newRow("zenity and kdialog fail, xmessage shows it")
        << QStringList { "1", "signal", "0" } << QStringList { "zenity", "kdialog", "xmessage" };
    // The empty ending means that no script is written for kdialog, so the search goes on to
    // xmessage.
    QTest::newRow("zenity fails, kdialog absent")
        << QStringList { "255", {}, "0" } << QStringList { "zenity", "xmessage" };
    QTest::newRow("every tool fails")
        << QStringList { "1", "1", "1" } << QStringList { "zenity", "kdialog", "xmessage" };
    // Closing the box counts as having seen the message: kdialog must not show it a second time.
    QTest::newRow("zenity's box closed by the user")
        << QStringList { "closed", "0", "0" } << QStringList { "zenity" };
}

// A tool that starts but fails passes the message on to the next one; the
// message on standard error and the exit code stay the same.
void PosixLauncherTest::errorDialogFallsBack()
{
    QFETCH(QStringList, endings);
    QFETCH(QStringList, started);

    const QString launcher = installLauncher(m_app);
    const QString tools = m_dir->filePath(QStringLiteral("tools"));
    const QString log = m_dir->filePath(QStringLiteral("dialog.log"));
    // The order matches the columns of `endings`, which are looked up by index.
    const QStringList names { "zenity", "kdialog", "xmessage" };
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &ending = endings.at(i);
        if (ending.isEmpty())
            continue;
        // Appends, because several tools share the log in one run. The name is written before the
        // script ends, so a failing tool is recorded too.
        QByteArray body = "echo " + names.at(i).toUtf8() + " >> \"$DIALOG_LOG\"\n";
        // $$ is the script's own process id, so it ends by a signal and leaves no exit status.
        if (ending == u"signal")
            body += "kill -TERM $$\n";
        else if (ending == u"closed")
            body += "exit \"${ZENITY_ESC:-1}\"\n";
        else
            body += "exit " + ending.toUtf8() + '\n';
        QVERIFY(writeTool(tools, names.at(i), body));
    }

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), tools);
    environment.insert(QStringLiteral("DIALOG_LOG"), log);
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    // The "closed" script exits with the value of this variable. If the launcher passed the user's
    // 1 on, a closed box would look like a failed zenity and kdialog would start; the launcher has
    // to give zenity a value of its own.
    environment.insert(QStringLiteral("ZENITY_ESC"), QStringLiteral("1")); // the user's own
    const Run result = run(launcher, {}, environment);
    // Also expected in the row where a dialog was shown at once: the tools add to the message on
    // standard error and do not replace it.
    QCOMPARE(result.standardError, MissingFramework);
    QCOMPARE(result.exitCode, 1);

    QFile written(log);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts), started);
}

// Runs with a QCoreApplication, so the tests themselves need no display.
QTEST_GUILESS_MAIN(PosixLauncherTest)
#include "tst_posixlauncher.moc"
