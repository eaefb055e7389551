// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "ImageSamples.h"
#include "PeFile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace appimage;
using namespace samples;

namespace {
// Result of one tool run: both output streams decoded as UTF-8, and the exit code.
struct Run
{
    // Stays -1 when the tool does not start, times out or crashes, so such a run cannot match the
    // codes 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(TIROLLA_IMAGE), args);
    // waitForFinished() is false for a failed start as well as after 30 seconds. The default Run
    // with exit code -1 is returned then, and the QProcess destructor kills a tool that is still
    // running.
    if (!process.waitForFinished(30000))
        return {};
    // exitCode() means nothing after a crash, so exitStatus() is asked first.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// A description whose RuntimeInit chain links its one site to itself.
const QByteArray CycleDescription = R"({
  "name": "Tirolla", "code": "e8 01000000 c3", "entry": 0, "data": [],
  "fixups": [ { "type": 1, "function": "RuntimeInit", "at": 1 } ]
})";
} // namespace

// Tests the command line tool as a separate process. initTestCase() fills one temporary directory
// with inputs, the tests pass those paths to runTool(), and then they compare exit code, output
// text and written files. Since the inputs are shared, a test that changes a file must work on a
// file of its own, as appendInPlaceTwice() does.
class ImageToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void info();
    void writeFromDescription();
    void appendPatchesPickle();
    void appendInPlaceTwice();
    void appendToBuiltLauncher();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other slots. If a check fails here, the remaining tests are not
// run, so they can rely on the files being there.
void ImageToolTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    Bytes faulty = toBytes(SampleBytes);
    // Overwrites the type of one fixup record. The sample uses types 1 to 5 and 7, and the reader
    // rejects 6; the rows with faulty.img expect that message for record 3.
    faulty[CodeRecordAt] = 6;
    QVERIFY(writeFile(path(QStringLiteral("sample.img")), SampleBytes));
    QVERIFY(writeFile(path(QStringLiteral("faulty.img")), toQt(faulty)));
    // Cuts inside the fixup list: the list starts at byte 0x55 (85) and needs 66 bytes, but a file
    // of 100 bytes leaves only 15.
    QVERIFY(writeFile(path(QStringLiteral("cut.img")), SampleBytes.first(100)));
    QVERIFY(writeFile(path(QStringLiteral("launcher.exe")), toQt(craftedPe())));
    QVERIFY(writeFile(path(QStringLiteral("bad.json")), "{ \"name\": "));
    QVERIFY(writeFile(
        path(QStringLiteral("label.json")), R"({ "name": "T", "code": "00000000", "entry": 0,
        "fixups": [ { "type": 7, "at": 0, "value": "nowhere" } ] })"));
    QVERIFY(writeFile(path(QStringLiteral("cycle.json")), CycleDescription));
    QVERIFY(
        writeFile(path(QStringLiteral("late.json")), R"({ "name": "T", "code": "00000000 00000000",
        "entry": 0, "data": [ { "label": "v", "variables": 4 }, { "label": "s", "string": "x" } ],
        "fixups": [ { "type": 2, "at": 0, "value": "v" }, { "type": 7, "at": 4, "value": "s" } ] })"));
    Image mz; // its code size 0x5a4d reads "MZ", as a Windows executable begins
    // Stored little-endian, 0x5a4d becomes the bytes 4d 5a, the letters M and Z. The code must
    // really be that long for the size field to be valid.
    mz.code.assign(0x5a4d, 0xc3);
    mz.trailer.name = "Tirolla";
    QVERIFY(writeFile(path(QStringLiteral("mz.img")), toQt(writeImage(mz).value())));
    const auto appended = appendImage(craftedPe(), toBytes(SampleBytes));
    QVERIFY(appended);
    QVERIFY(writeFile(path(QStringLiteral("full.exe")), toQt(appended.value().file)));
}

// Exit code 0 stands for success, 1 for a file that cannot be processed and 2 for wrong usage. An
// empty out or err column means that exitCodes() does not compare that stream.
void ImageToolTest::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // after "tirolla-image: <dir>/"
    const auto row = [](const char *name, QStringList args, int code, QString out, QString err) {
        QTest::newRow(name) << args << code << out << err;
    };
    const QString usage = QStringLiteral("Usage: tirolla-image <command> <files>");
    row("no command", {}, 2, {}, usage);
    row("unknown command", { "dump", "sample.img" }, 2, {}, usage);
    row("check with two files", { "check", "sample.img", "cut.img" }, 2, {}, usage);
    row("check valid", { "check", "sample.img" }, 0, "sample.img: valid application image", {});
    row("check faulty", { "check", "faulty.img" }, 1, {},
        "faulty.img: fixup record 3 at byte 0x6d: unknown record type 6");
    row("check cut", { "check", "cut.img" }, 1, {},
        "cut.img: cut short in the fixup list at byte 0x55: needs 66 bytes, 15 left");
    // The first two bytes alone must not decide that a file is an executable, or this valid image
    // would be refused.
    row("check image that begins with MZ", { "check", "mz.img" }, 0,
        "mz.img: valid application image", {});
    row("check missing file", { "check", "missing.img" }, 1, {}, "missing.img: cannot open");
    row("check launcher with image", { "check", "full.exe" }, 0,
        "full.exe: valid application image", {});
    // The crafted launcher's PICKLE holds zero for offset and length until an image is appended.
    row("check launcher without image", { "check", "launcher.exe" }, 1, {},
        "launcher.exe: PICKLE locates no image (its length is 0)");
    row("info faulty", { "info", "faulty.img" }, 1, {}, "faulty.img: fixup record 3");
    row("write bad JSON", { "write", "bad.json", "out.img" }, 1, {},
        "bad.json: not valid JSON at character");
    row("write unknown label", { "write", "label.json", "out.img" }, 1, {},
        "label.json: fixups[0]: unknown label \"nowhere\"");
    // The call operand at offset 1 holds 1, the offset of the site itself, so following the chain
    // never ends. The record is at byte 0x16 because 16 header bytes and 6 code bytes come before
    // it.
    row("write invalid image", { "write", "cycle.json", "out.img" }, 1, {},
        "cycle.json: describes an invalid image: fixup record 1 (runtime call) at byte 0x16: call "
        "chain of RuntimeInit loops back to call site 0x1");
    // The variable v takes data offsets 0 to 3 and the string s starts at 4. Variables have to
    // come after the strings, so a string behind offset 0 is invalid.
    row("write a string behind the variables", { "write", "late.json", "out.img" }, 1, {},
        "late.json: describes an invalid image: fixup record 2 (string field) at byte 0x23: "
        "string at data offset 0x4 runs into the variable area at data offset 0x0");
    row("append to a non-executable", { "append", "sample.img", "sample.img", "out.exe" }, 1, {},
        "sample.img: not a Windows executable (no MZ header)");
    row("append a faulty image", { "append", "launcher.exe", "faulty.img", "out.exe" }, 1, {},
        "faulty.img: fixup record 3 at byte 0x6d: unknown record type 6");
}

// Runs one row. Error texts are compared by their start only, so a row may leave out the end of a
// long message, while standard output must match in full.
void ImageToolTest::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Starts at 1 because args[0] is the command, which must not become a path. With no arguments
    // the loop does not run.
    for (qsizetype i = 1; i < args.size(); ++i)
        args[i] = path(args[i]);
    const Run run = runTool(args);
    QCOMPARE(run.exitCode, exitCode);
    if (!out.isEmpty())
        QCOMPARE(run.out, path(out) + u'\n');
    // Usage errors are printed without the program name and path that precede errors about a file.
    if (err.startsWith(u"Usage"))
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    else if (!err.isEmpty())
        QVERIFY2(
            run.err.startsWith(QStringLiteral("tirolla-image: ") + path(err)), qPrintable(run.err));
    // No row may leave an output file behind, not even after a failed write or append. The tests
    // that do write use other file names, so this holds in whatever order they run.
    QVERIFY(!QFile::exists(path(QStringLiteral("out.img"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("out.exe"))));
}

// Reads the image through a launcher, so the report starts with the PICKLE line. A chain needs
// just one record however many call sites it has: the single runtime call record leads to sites
// 0x1 and 0xb, which with the system call at 0x10 makes 2 chains with 3 sites.
void ImageToolTest::info()
{
    const Run run = runTool({ QStringLiteral("info"), path(QStringLiteral("full.exe")) });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
        QStringLiteral("File: %1\n").arg(path(QStringLiteral("full.exe")))
            + QStringLiteral("PICKLE: offset 0x400, length 179\n"
                             "Code size: 33\n"
                             "Entry offset: 0x9\n"
                             "Data size: 36\n"
                             "Fixup list: 66 bytes, 6 records\n"
                             "  type 1 (runtime call): 1\n"
                             "  type 2 (variable field): 1\n"
                             "  type 3 (code field): 1\n"
                             "  type 4 (system call): 1\n"
                             "  type 5 (string literal field): 1\n"
                             "  type 7 (string field): 1\n"
                             "Call chains: 2 with 3 call sites\n"
                             "  RuntimeInit: 0x1 0xb\n"
                             "  IIDFromString (ole32): 0x10\n"
                             "Trailer: 0x0 0x10000000 0x0\n"
                             "Name: \"Tirolla\" (7 bytes, encoding 0x8000100)\n"));
}

// The description must produce the sample byte for byte, so this also fixes the order of the
// records and the layout of the trailer.
void ImageToolTest::writeFromDescription()
{
    const QString image = path(QStringLiteral("written.img"));
    const Run run
        = runTool({ QStringLiteral("write"), QStringLiteral(FIXTURES "/sample.json"), image });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(readFile(image), SampleBytes);
}

void ImageToolTest::appendPatchesPickle()
{
    const QString output = path(QStringLiteral("appended.exe"));
    const Run run = runTool({ QStringLiteral("append"), path(QStringLiteral("launcher.exe")),
        path(QStringLiteral("sample.img")), output });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, output + QStringLiteral(": image appended at offset 0x400, length 179\n"));
    const QByteArray file = readFile(output);
    QCOMPARE(file.size(), CraftedPeSize + SampleSize);
    // Two little-endian 32-bit values: offset 0x400, the size of the launcher, and length 0xb3,
    // which is 179.
    QCOMPARE(file.sliced(PickleDataAt, 8),
        QByteArray::fromHex("00040000"
                            "b3000000"));
    QCOMPARE(file.sliced(CraftedPeSize), SampleBytes);
    QCOMPARE(readFile(path(QStringLiteral("launcher.exe"))), toQt(craftedPe())); // untouched
}

// Without an output the launcher itself changes; a second run replaces the
// image instead of stacking another one behind it.
void ImageToolTest::appendInPlaceTwice()
{
    // A launcher of its own, because the shared launcher.exe must stay without an image for the
    // other tests.
    const QString launcher = path(QStringLiteral("inplace.exe"));
    QVERIFY(writeFile(launcher, toQt(craftedPe())));
    const QStringList args { QStringLiteral("append"), launcher,
        path(QStringLiteral("sample.img")) };
    QCOMPARE(runTool(args).exitCode, 0);
    const Run again = runTool(args);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(
        again.out, launcher + QStringLiteral(": image replaced at offset 0x400, length 179\n"));
    // 1024 + 179 = 1203 bytes; a second image stacked behind the first would give 1382.
    QCOMPARE(readFile(launcher).size(), CraftedPeSize + SampleSize);
}

// windres reads the resources of the patched launcher on its own; PICKLE
// must show the real offset and length there too.
void ImageToolTest::appendToBuiltLauncher()
{
    const QString launcher = QStringLiteral(PICKLE_LAUNCHER);
    // Both strings are set when the build is configured and are empty without the cross compiler.
    // The test is then skipped rather than failed.
    if (launcher.isEmpty() || QStringLiteral(WINDRES).isEmpty())
        QSKIP("mingw-w64 was not found when configuring; no Windows test launcher was built");
    // The size before appending is the offset PICKLE must show, since the image starts right where
    // the launcher ends.
    const qsizetype size = readFile(launcher).size();
    const QString output = path(QStringLiteral("built.exe"));
    QCOMPARE(
        runTool({ QStringLiteral("append"), launcher, path(QStringLiteral("sample.img")), output })
            .exitCode,
        0);
    QCOMPARE(runTool({ QStringLiteral("check"), output }).exitCode, 0);

    QProcess windres;
    // Without an output file windres prints the resource script to standard output, where the
    // expression below looks for PICKLE 101.
    windres.start(QStringLiteral(WINDRES),
        { QStringLiteral("-i"), output, QStringLiteral("-O"), QStringLiteral("rc") });
    QVERIFY(windres.waitForFinished(30000));
    const QString rc = QString::fromUtf8(windres.readAllStandardOutput());
    // Captures the two 32-bit values as hexadecimal digits without 0x and L: first the offset,
    // then the length.
    static const QRegularExpression pickle(
        QStringLiteral(R"(101 "PICKLE"\s*BEGIN\s*0x([0-9a-f]+)L\s*,\s*0x([0-9a-f]+)L\s*END)"));
    const QRegularExpressionMatch match = pickle.match(rc);
    QVERIFY2(match.hasMatch(), qPrintable(rc));
    QCOMPARE(match.captured(1).toLongLong(nullptr, 16), size);
    QCOMPARE(match.captured(2).toLongLong(nullptr, 16), qsizetype(SampleSize));
}

// Needs no display, as only a QCoreApplication is created. The moc output is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(ImageToolTest)
#include "tst_imagetool.moc"
