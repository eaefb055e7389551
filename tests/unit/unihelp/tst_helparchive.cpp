// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "ZipFixture.h"
#include "unihelp/HelpArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using ZipFixture::Entry;

namespace {

// Every item below `folder`, relative, links included.
QStringList everythingBelow(const QString &folder)
{
    QStringList items;
    // System brings in broken links and special files, and Hidden brings in dot files, so nothing
    // an archive might leave behind is overlooked. Links are listed but not entered, as
    // FollowSymlinks is not given.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        items.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the callers compare whole lists.
    items.sort();
    return items;
}

// Unpacks an archive held in memory. The data is set before the buffer is opened, since QBuffer
// does not accept new data while open. Without a limits argument the default limits apply.
HelpArchive::Result unpackBytes(
    const QByteArray &bytes, const QString &folder, const HelpArchive::Limits &limits = {})
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    return HelpArchive::unpack(device, folder, limits);
}

const QByteArray Page("<html><body>page</body></html>");

// A good entry first, so that a refusal must also take it away again.
QByteArray afterAGoodPage(const QList<Entry> &entries)
{
    // The given entries follow good/page.html, so a row can also clash with that name or its
    // folder.
    return ZipFixture::archive(QList<Entry> { { "good/page.html", Page } } + entries);
}

} // namespace

// Tests packing and unpacking of help archives, above all that unpacking is all or nothing: it
// either places every entry or fails with a message and leaves the target as it was. Archives are
// built in memory by ZipFixture, with damaged or odd ones among them, and unpacked into a fresh
// temporary folder per case. The contents of that folder and of m_outside are then listed to see
// what has changed.
class HelpArchiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void roundTrip();
    void folderEntries();
    void hostileArchiveChangesNothing_data();
    void hostileArchiveChangesNothing();
    void entryNames_data();
    void entryNames();
    void limits_data();
    void limits();
    void sizesAreCountedNotTrusted();

private:
    QTemporaryDir m_outside; // what no archive may reach
};

void HelpArchiveTest::initTestCase()
{
    // The hostile rows use this folder as a link target and in an absolute path. If it could not
    // be made, their checks would mean nothing, and a failure here keeps the tests from running.
    QVERIFY(m_outside.isValid());
}

void HelpArchiveTest::roundTrip()
{
    QTemporaryDir source;
    QVERIFY(writeFile(source.filePath("001-Introduction.html"), "<html>start</html>"));
    // Fills the file with a pattern that repeats every 251 bytes: 0, 138, 25 and so on. It
    // contains zero bytes and values above 127, so text handling or a lost or shifted block would
    // show.
    QByteArray picture(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7919 % 251);
    QVERIFY(writeFile(source.filePath("images/Menü.png"), picture));
    QVERIFY(writeFile(source.filePath("empty.css"), QByteArray()));
    const QStringList files = HelpArchive::filesBelow(source.path());
    // Paths are relative to the folder and sorted, and the folder images is not listed itself. The
    // name with an umlaut checks that names survive as UTF-8.
    QCOMPARE(files, QStringList({ "001-Introduction.html", "empty.css", "images/Menü.png" }));

    QBuffer archive;
    archive.open(QIODevice::WriteOnly);
    const HelpArchive::Result packed = HelpArchive::pack(archive, source.path(), files);
    QVERIFY2(packed.ok, qPrintable(packed.error));
    // The signature that starts the first entry of a zip file.
    QVERIFY(archive.data().startsWith("PK\x03\x04"));

    QTemporaryDir target;
    archive.open(QIODevice::ReadOnly);
    const HelpArchive::Result result = HelpArchive::unpack(archive, target.path());
    QVERIFY2(result.ok, qPrintable(result.error));
    // The folder images was never packed as an entry; unpacking makes it for the file inside.
    QCOMPARE(everythingBelow(target.path()),
        QStringList({ "001-Introduction.html", "empty.css", "images", "images/Menü.png" }));
    for (const QString &name : files)
        QCOMPARE(readFile(target.filePath(name)), readFile(source.filePath(name)));

    QBuffer none;
    none.open(QIODevice::WriteOnly);
    // Packing nothing is an error, and so is a listed file that is not there.
    QVERIFY(!HelpArchive::pack(none, source.path(), {}).ok);
    QVERIFY(!HelpArchive::pack(none, source.path(), { "missing.html" }).ok);
}

// Other zip tools store folders as entries of their own.
void HelpArchiveTest::folderEntries()
{
    // The slash at the end of a name makes an entry a folder, even where its mode says plain file,
    // as for empty/. A file below a folder that has its own entry is no clash.
    QTemporaryDir target;
    // libzip gives a folder entry the mode of a plain file unless told.
    const HelpArchive::Result result
        = unpackBytes(ZipFixture::archive({ { "images/", {}, ZipFixture::Folder },
                          { "images/a.png", "png" }, { "empty/", {}, ZipFixture::PlainFile } }),
            target.path());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(everythingBelow(target.path()), QStringList({ "empty", "images", "images/a.png" }));
    // The listing gives names only, so this makes sure that the entry did not become an empty
    // file.
    QVERIFY(QFileInfo(target.filePath("empty")).isDir());
}

void HelpArchiveTest::hostileArchiveChangesNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("why"); // part of the message, so no row passes by chance
    QTest::addColumn<QString>("inTarget"); // "link" to the outside folder, or a "file"

    // Adds one row: the archive, a part of the expected message, and what to put into the target
    // beforehand, which is nothing by default.
    auto row = [](const char *name, const QByteArray &archive, const char *why,
                   const QString &inTarget = {}) {
        QTest::newRow(name) << archive << QString::fromLatin1(why) << inTarget;
    };
    // Most name rows differ only in the name of the second entry.
    auto named = [](const QByteArray &name) {
        return afterAGoodPage({ { name, Page } });
    };
    const char *unsafe = "unsafe name";
    row("parent folder", named("../x"), unsafe);
    row("parent inside a path", named("a/../../x"), unsafe);
    row("absolute path", named(QFile::encodeName(m_outside.filePath("x"))), unsafe);
    row("current folder part", named("./x"), unsafe);
    row("empty part", named("a//x"), unsafe);
    // Backslashes, drive letters and device names matter on Windows only, but they are refused on
    // every platform, so an archive is judged alike everywhere.
    row("backslash parent", named("..\\x"), unsafe);
    row("drive letter", named("C:x"), unsafe);
    row("device name", named("NUL.html"), unsafe);
    row("device name in a folder", named("a/COM1"), unsafe);
    row("trailing dot", named("x."), unsafe);
    row("control character", named("x\ny"), unsafe);
    row("not UTF-8", named("\xff\xfe.html"), "not UTF-8");
    row("empty name", named(""), unsafe);
    row("name too long", named(QByteArray(300, 'a')), unsafe);
    // Eight folders and a file, nine parts in all.
    row("too deep", named("a/b/c/d/e/f/g/h/i.html"), unsafe);

    const char *clash = "clashes";
    // Where file names ignore case, this is good/page.html again, and the second entry would
    // replace the first.
    row("case-only duplicate", named("GOOD/PAGE.HTML"), clash);
    row("case-only duplicate folder", named("Good/other.html"), clash);
    // good/page.html would have to be a file and a folder at once. The row after the next has the
    // same clash the other way round.
    row("file, then a folder of that name", named("good/page.html/x"), clash);
    row("folder entry, then a file of that name",
        afterAGoodPage({ { "a/", {}, ZipFixture::Folder }, { "a", Page } }), clash);
    // libzip itself turns this one away.
    row("same name twice",
        ZipFixture::craftedArchive({ { "good/page.html", Page }, { "good/page.html", Page } }),
        "not a help archive");

    // A zip file stores the target of a link as the contents of its entry.
    const QByteArray outside = m_outside.path().toUtf8();
    row("link entry", afterAGoodPage({ { "x", outside, ZipFixture::Link } }), "is a link");
    // Were the link made, x/y would be written through it to wherever it leads.
    row("link entry as a folder",
        afterAGoodPage({ { "x/", {}, ZipFixture::Link }, { "x/y", Page } }), "is a link");
    row("crafted link entry", ZipFixture::craftedArchive({ { "x", outside, ZipFixture::Link } }),
        "is a link");
    row("device entry", afterAGoodPage({ { "x", {}, ZipFixture::Fifo } }), "neither");
    row("file marked as a folder", afterAGoodPage({ { "x", Page, ZipFixture::Folder } }),
        "neither");
    row("folder with contents", afterAGoodPage({ { "x/", Page, ZipFixture::Folder } }),
        "has contents");
    row("encrypted entry", afterAGoodPage({ { "x.html", Page, ZipFixture::PlainFile, true } }),
        "encrypted");

    // The names in these three rows are harmless in themselves. The refusal has to come from what
    // already stands in the target folder.
    row("through a link", named("link/x"), "cannot place", "link");
    row("onto a link", named("link"), "cannot create", "link");
    row("onto an existing file", named("existing.html"), "cannot create", "file");

    // The text must stand in the archive uncompressed for the replacement to find it. The new text
    // has the same length, so every offset still holds and only the checksum disagrees.
    QByteArray damaged = afterAGoodPage(
        { { "x.html", "contents to damage", ZipFixture::PlainFile, false, true } });
    damaged.replace("contents to damage", "contents to DAMAGE");
    row("wrong checksum", damaged, "damaged");
    // The directory of a zip file stands at its end. Half the file lacks it altogether, and ten
    // bytes less breaks the closing record.
    const QByteArray whole = afterAGoodPage({ { "x.html", Page } });
    row("cut short", whole.first(whole.size() / 2), "not a help archive");
    row("cut in the directory", whole.chopped(10), "not a help archive");
    row("not a zip file", "<html>this is not an archive</html>", "not a help archive");
    row("empty file", QByteArray(), "empty");
    row("no entries", ZipFixture::craftedArchive({}), "no files");
    // Here 5000 bytes are declared as 100; in the next row the 30 bytes of Page are declared as
    // 100000. A difference in either direction is refused.
    row("header size too small",
        ZipFixture::withDeclaredSize(
            ZipFixture::archive({ { "x.html", QByteArray(5000, 'x') } }), 100),
        "not as long");
    row("header size too large",
        ZipFixture::withDeclaredSize(ZipFixture::archive({ { "x.html", Page } }), 100000),
        "not as long");
}

void HelpArchiveTest::hostileArchiveChangesNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, why);
    QFETCH(QString, inTarget);
    QTemporaryDir target;
    if (inTarget == "link")
        QVERIFY(QFile::link(m_outside.path(), target.filePath("link")));
    if (inTarget == "file")
        QVERIFY(writeFile(target.filePath("existing.html"), "mine"));
    // Listed after the link or file has been put in place, so that it belongs to the expected
    // state.
    const QStringList before = everythingBelow(target.path());

    const HelpArchive::Result result = unpackBytes(archive, target.path());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(why), qPrintable(result.error));
    // Nothing may have been written through a link, an absolute path or a parent folder.
    QVERIFY(everythingBelow(m_outside.path()).isEmpty());
    QCOMPARE(everythingBelow(target.path()), before);
    // The listing compares names only, so an overwritten file would pass it; the contents are
    // checked as well.
    if (inTarget == "file")
        QCOMPARE(readFile(target.filePath("existing.html")), QByteArray("mine"));
}

// The rules hold for each part of a path, not just the last: a folder name ending in a blank is
// refused too. A device name counts with an extension, as in com1.txt, but console.html merely
// begins like one. Two dots are refused as a whole part and allowed inside a name.
void HelpArchiveTest::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("page") << "001-Introduction.html" << true;
    QTest::newRow("picture in a folder") << "images/Set folder.png" << true;
    QTest::newRow("umlaut") << "Übersicht.html" << true;
    QTest::newRow("dots inside") << "a..b.html" << true;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("parent") << "a/../b" << false;
    QTest::newRow("trailing slash") << "a/" << false;
    QTest::newRow("device with extension") << "com1.txt" << false;
    QTest::newRow("device in a folder") << "a/aux" << false;
    QTest::newRow("not a device") << "console.html" << true;
    QTest::newRow("trailing blank") << "a /b" << false;
    QTest::newRow("wildcard") << "a*.html" << false;
    QTest::newRow("too deep") << "a/b/c/d/e/f/g/h/i.html" << false;
}

void HelpArchiveTest::entryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(HelpArchive::isSafeEntryName(name), safe);
}

// Three files of 5, 5 and 1 bytes, each limit just below and at its edge.
void HelpArchiveTest::limits_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("ok");
    // Measured instead of written down, because it depends on how the fixture packs. The test
    // builds the same three entries again, so the size is the same there.
    const qint64 size
        = ZipFixture::archive({ { "a", "12345" }, { "b", "12345" }, { "c", "1" } }).size();
    QTest::newRow("entries over") << "entries" << qint64(2) << false;
    QTest::newRow("entries at") << "entries" << qint64(3) << true;
    QTest::newRow("entry bytes over") << "entry" << qint64(4) << false;
    QTest::newRow("entry bytes at") << "entry" << qint64(5) << true;
    // The three files add up to 5 + 5 + 1 = 11 bytes. A limit is the largest value still allowed,
    // so 11 passes and 10 does not.
    QTest::newRow("total bytes over") << "total" << qint64(10) << false;
    QTest::newRow("total bytes at") << "total" << qint64(11) << true;
    QTest::newRow("archive bytes over") << "archive" << size - 1 << false;
    QTest::newRow("archive bytes at") << "archive" << size << true;
}

void HelpArchiveTest::limits()
{
    QFETCH(QString, limit);
    QFETCH(qint64, value);
    QFETCH(bool, ok);
    // One limit is changed and the others keep their defaults, so that a refusal can only come
    // from the one under test.
    HelpArchive::Limits limits;
    if (limit == "entries")
        limits.maxEntries = value;
    else if (limit == "entry")
        limits.maxEntryBytes = value;
    else if (limit == "total")
        limits.maxTotalBytes = value;
    else
        limits.maxArchiveBytes = value;
    QTemporaryDir target;
    const HelpArchive::Result result
        = unpackBytes(ZipFixture::archive({ { "a", "12345" }, { "b", "12345" }, { "c", "1" } }),
            target.path(), limits);
    QVERIFY2(result.ok == ok, qPrintable(result.error));
    // Even with room for the first files, a refusal leaves none of them behind.
    QCOMPARE(everythingBelow(target.path()).size(), ok ? 3 : 0);
}

// A header that plays a large file down does not get it past the limits.
void HelpArchiveTest::sizesAreCountedNotTrusted()
{
    // Four MiB of blanks compress to very little, and the header declares only 10 bytes.
    const QByteArray bomb = ZipFixture::withDeclaredSize(
        ZipFixture::archive({ { "x.html", QByteArray(4 * 1024 * 1024, ' ') } }), 10);
    // Keeps the archive itself small, so that the size of its contents is what gets it refused.
    QVERIFY(bomb.size() < 64 * 1024);
    // The limit of 1 MiB is set once per entry and once for the total, the other one keeping its
    // default. Each has to catch the 4 MiB by itself.
    for (const bool perEntry : { true, false }) {
        HelpArchive::Limits limits;
        (perEntry ? limits.maxEntryBytes : limits.maxTotalBytes) = 1024 * 1024;
        QTemporaryDir target;
        const HelpArchive::Result result = unpackBytes(bomb, target.path(), limits);
        QVERIFY(!result.ok);
        // The message is about the limit and not about the wrong length, so unpacking stopped at 1
        // MiB of real output and did not first write everything to compare it with the header.
        QVERIFY2(result.error.contains("too big"), qPrintable(result.error));
        QVERIFY(everythingBelow(target.path()).isEmpty());
    }
}

// No test here touches images or windows, so a plain core application is enough.
QTEST_GUILESS_MAIN(HelpArchiveTest)
#include "tst_helparchive.moc"
