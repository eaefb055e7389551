// SPDX-License-Identifier: GPL-3.0-or-later
#include "unihelp/HelpArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

struct RawEntry
{
    QByteArray name;
    QByteArray data;
    qint64 declaredSize = -1; // -1: the real size
};

template<typename T> QByteArray bigEndian(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// An archive as an attacker would write it: any name, any declared length.
QByteArray rawArchive(const QList<RawEntry> &entries, qint64 declaredCount = -1)
{
    QByteArray bytes("TIRHELP1");
    bytes += bigEndian<quint32>(quint32(declaredCount < 0 ? entries.size() : declaredCount));
    for (const RawEntry &entry : entries) {
        bytes += bigEndian<quint16>(quint16(entry.name.size())) + entry.name;
        bytes += bigEndian<quint32>(
            quint32(entry.declaredSize < 0 ? entry.data.size() : entry.declaredSize));
        bytes += entry.data;
    }
    return bytes;
}

// Every item below `folder`, relative, links included.
QStringList everythingBelow(const QString &folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        items.append(QDir(folder).relativeFilePath(it.next()));
    items.sort();
    return items;
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

class HelpArchiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip();
    void hostileArchiveStaysInside_data();
    void hostileArchiveStaysInside();
    void entryNames_data();
    void entryNames();
    void limits();
};

void HelpArchiveTest::roundTrip()
{
    QTemporaryDir source;
    writeFile(source.filePath("001-Introduction.html"), "<html>start</html>");
    writeFile(source.filePath("images/Menu.png"), QByteArray(100000, '\x89'));
    writeFile(source.filePath("empty.css"), QByteArray());
    const QStringList files = HelpArchive::filesBelow(source.path());
    QCOMPARE(files, QStringList({ "001-Introduction.html", "empty.css", "images/Menu.png" }));

    QBuffer archive;
    archive.open(QIODevice::WriteOnly);
    QVERIFY(HelpArchive::pack(archive, source.path(), files).ok);

    QTemporaryDir target;
    archive.open(QIODevice::ReadOnly);
    const HelpArchive::Result result = HelpArchive::unpack(archive, target.path());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(everythingBelow(target.path()),
        QStringList({ "001-Introduction.html", "empty.css", "images", "images/Menu.png" }));
    for (const QString &name : files) {
        QFile original(source.filePath(name));
        QFile copy(target.filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
    }
}

void HelpArchiveTest::hostileArchiveStaysInside_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("linkInTarget");

    const QByteArray page("<html></html>");
    auto row = [](const char *name, const QByteArray &archive, bool link = false) {
        QTest::newRow(name) << archive << link;
    };
    row("parent folder", rawArchive({ { "../x", page } }));
    row("parent inside a path", rawArchive({ { "a/../../x", page } }));
    row("current folder part", rawArchive({ { "./x", page } }));
    row("empty part", rawArchive({ { "a//x", page } }));
    row("backslash parent", rawArchive({ { "..\\x", page } }));
    row("drive letter", rawArchive({ { "C:x", page } }));
    row("device name", rawArchive({ { "NUL.html", page } }));
    row("trailing dot", rawArchive({ { "x.", page } }));
    row("control character", rawArchive({ { "x\ny", page } }));
    row("not UTF-8", rawArchive({ { "\xff\xfe", page } }));
    row("empty name", rawArchive({ { "", page } }));
    row("same name twice", rawArchive({ { "x.html", page }, { "X.HTML", page } }));
    row("file, then a folder of that name", rawArchive({ { "a", page }, { "a/x", page } }));
    row("through a link", rawArchive({ { "link/x", page } }), true);
    row("onto a link", rawArchive({ { "link", page } }), true);
    row("bad magic", QByteArray("TIRHELP0") + rawArchive({}).mid(8));
    row("cut in the magic", QByteArray("TIRH"));
    row("cut in the count", rawArchive({}).left(10));
    row("cut in a name", rawArchive({ { "x.html", page } }).left(15));
    row("cut in the contents", rawArchive({ { "x.html", page } }).chopped(3));
    row("more entries than present", rawArchive({ { "x.html", page } }, 2));
    row("huge entry count", rawArchive({}, 0xffffffff));
    row("huge contents length", rawArchive({ { "x.html", page, 0xffffffff } }));
    row("data after the last entry", rawArchive({ { "x.html", page } }) + "junk");
    row("name longer than stored", rawArchive({ { QByteArray(300, 'a'), page } }));
}

// The absolute-path row needs the outside folder's name, so it runs here.
void HelpArchiveTest::hostileArchiveStaysInside()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, linkInTarget);
    QTemporaryDir base;
    const QString outside = base.filePath("outside");
    const QString target = base.filePath("help");
    QVERIFY(QDir().mkpath(outside) && QDir().mkpath(target));
    if (linkInTarget)
        QVERIFY(QFile::link(outside, QDir(target).filePath("link")));
    const QStringList before = everythingBelow(base.path());

    for (const QByteArray &bytes :
        { archive, rawArchive({ { QFile::encodeName(outside + "/x"), "x" } }) }) {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        const HelpArchive::Result result = HelpArchive::unpack(device, target);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(everythingBelow(outside).isEmpty());
    }
    // Whatever was unpacked before the fault stays in the target folder.
    for (const QString &item : everythingBelow(base.path()))
        QVERIFY2(before.contains(item) || item.startsWith("help/"), qPrintable(item));
}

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

void HelpArchiveTest::limits()
{
    const QByteArray archive = rawArchive({ { "a", "12345" }, { "b", "12345" }, { "c", "1" } });
    auto unpackWith = [&](const HelpArchive::Limits &limits) {
        QTemporaryDir target;
        QBuffer device;
        device.setData(archive);
        device.open(QIODevice::ReadOnly);
        return HelpArchive::unpack(device, target.path(), limits).ok;
    };
    QVERIFY(unpackWith({}));
    HelpArchive::Limits fewEntries;
    fewEntries.maxEntries = 2;
    QVERIFY(!unpackWith(fewEntries));
    HelpArchive::Limits smallFiles;
    smallFiles.maxEntryBytes = 4;
    QVERIFY(!unpackWith(smallFiles));
    HelpArchive::Limits smallTotal;
    smallTotal.maxTotalBytes = 10;
    QVERIFY(!unpackWith(smallTotal));
}

QTEST_GUILESS_MAIN(HelpArchiveTest)
#include "tst_helparchive.moc"
