// SPDX-License-Identifier: GPL-3.0-or-later
// Reads Tirolla.exe back, the i686 product and the x86_64 test build: machine,
// imports and every resource.
#include "Files.h"
#include "PeReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace {

// Checks the executables at the level of bytes and fields. Qt Test runs every slot once for each
// row of the global table, and init() parses that row's file again before each slot, filling m_pe
// and m_resources. The slots look up a resource with find() and read its little-endian fields with
// u16() and u32(). The last slot reads a separate DLL instead and uses the row only to decide
// whether to skip.
constexpr quint16 MachineI386 = 0x14c;
constexpr quint16 MachineAmd64 = 0x8664;
constexpr quint16 SubsystemGui = 2;
// The predefined types RT_ICON, RT_GROUP_ICON, RT_VERSION and RT_MANIFEST. A type with a name of
// its own, such as BAKED, is looked up by that name with a type number of 0.
constexpr quint32 Icon = 3, IconGroup = 14, Version = 16, Manifest = 24;
constexpr quint32 English = 1033;

QString describe(const PeResource &r)
{
    // Type, id and language, for example "BAKED/2011/1033" for a named type and "3/1/1033" for the
    // first icon image.
    return QStringLiteral("%1/%2/%3")
        .arg(r.typeName.isEmpty() ? QString::number(r.typeId) : r.typeName)
        .arg(r.id)
        .arg(r.language);
}

const PeResource *find(
    const QList<PeResource> &resources, const QString &typeName, quint32 typeId, quint32 id)
{
    // The result points into the list and is valid only while the list is unchanged; null means
    // not found. Language is not compared, so the first match wins.
    for (const PeResource &r : resources) {
        if (r.typeName == typeName && r.typeId == typeId && r.id == id)
            return &r;
    }
    return nullptr;
}

quint16 u16(const QByteArray &data, qsizetype at)
{
    // Two bytes from the offset on must lie within the data; the offset need not be aligned.
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

class WinResourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void machineAndImports();
    void resourceTable();
    void bakedAndPickle();
    void iconGroup();
    void versionResource();
    void manifest();
    void entryPointKeepsItsBareName();

private:
    PeReader m_pe;
    QList<PeResource> m_resources;
};

void WinResourcesTest::initTestCase_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<int>("machine");
    QTest::addColumn<QString>("architecture");
    QTest::newRow("i686") << QStringLiteral(TIROLLA_EXE_I686) << int(MachineI386)
                          << QStringLiteral("x86");
    QTest::newRow("x86_64") << QStringLiteral(TIROLLA_EXE_X86_64) << int(MachineAmd64)
                            << QStringLiteral("amd64");
}

void WinResourcesTest::init()
{
    QFETCH_GLOBAL(QString, executable);
    // An unreadable file and an empty one both fail here, with the path as the message.
    const QByteArray file = readFile(executable);
    QVERIFY2(!file.isEmpty(), qPrintable(executable));
    QVERIFY2(m_pe.read(file), qPrintable(m_pe.error()));
    m_resources = m_pe.resources();
}

// A GUI program that needs no DLL beyond Windows' own: the C and C++ runtimes
// are linked in.
void WinResourcesTest::machineAndImports()
{
    QFETCH_GLOBAL(int, machine);
    QCOMPARE(m_pe.machine(), machine);
    QCOMPARE(m_pe.subsystem(), SubsystemGui);
    QStringList imports;
    // Windows ignores case in DLL names, and their order in the import table does not matter, so
    // both are evened out before comparing.
    for (const QString &name : m_pe.imports())
        imports += name.toUpper();
    imports.sort();
    QCOMPARE(imports, (QStringList { "KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL" }));
}

void WinResourcesTest::resourceTable()
{
    QStringList table;
    for (const PeResource &r : std::as_const(m_resources))
        table += describe(r);
    // The order counts: a PE resource directory lists named types before numbered ones, and
    // numbers ascending.
    QCOMPARE(table,
        (QStringList { "BAKED/2011/1033", "PICKLE/101/1033", "3/1/1033", "3/2/1033", "3/3/1033",
            "3/4/1033", "3/5/1033", "3/6/1033", "3/7/1033", "14/102/1033", "16/1/1033",
            "24/1/1033" }));
}

void WinResourcesTest::bakedAndPickle()
{
    const PeResource *baked = find(m_resources, QStringLiteral("BAKED"), 0, 2011);
    QVERIFY(baked);
    QByteArray expected;
    // Turns ASCII into little-endian UTF-16: "T" becomes the bytes 54 00. The 12 characters give
    // 24 bytes, and zeros fill the rest up to 512.
    for (char c : QByteArray("Tirolla Libs"))
        expected += QByteArray(1, c) + '\0';
    QCOMPARE(baked->data, expected.leftJustified(512, '\0'));

    const PeResource *pickle = find(m_resources, QStringLiteral("PICKLE"), 0, 101);
    QVERIFY(pickle);
    QCOMPARE(pickle->data.size(), 8);
}

void WinResourcesTest::iconGroup()
{
    const PeResource *group = find(m_resources, QString(), IconGroup, 102);
    QVERIFY(group);
    const QByteArray &g = group->data;
    // A header of 6 bytes and seven entries of 14, together 104 bytes. Checking the size first
    // keeps the reads of the group below within its data.
    QCOMPARE(g.size(), 6 + 7 * 14);
    // The header: a reserved zero, type 1 for icons, and the number of entries.
    QCOMPARE(u16(g, 0), 0);
    QCOMPARE(u16(g, 2), 1);
    QCOMPARE(u16(g, 4), 7);

    const struct
    {
        int size;
        int bits;
    } expected[]
        = { { 48, 8 }, { 32, 8 }, { 16, 8 }, { 256, 32 }, { 48, 32 }, { 32, 32 }, { 16, 32 } };
    for (int i = 0; i < 7; ++i) {
        // The third entry, for example, starts at 6 + 2 * 14 = 34.
        const qsizetype e = 6 + i * 14;
        const QString where = QStringLiteral("icon entry %1").arg(i + 1);
        // Width and height have one byte each, so 256 is stored as 0, which the remainder gives;
        // 48 stays 48.
        QVERIFY2(
            quint8(g[e]) == expected[i].size % 256 && quint8(g[e + 1]) == expected[i].size % 256,
            qPrintable(where));
        QCOMPARE(u16(g, e + 6), expected[i].bits);
        QCOMPARE(u16(g, e + 12), i + 1); // icon images 1 to 7 in order

        const PeResource *image = find(m_resources, QString(), Icon, quint32(i + 1));
        QVERIFY2(image, qPrintable(where));
        // The group repeats the byte size of each image; the two must agree.
        QCOMPARE(u32(g, e + 8), quint32(image->data.size()));
        const QByteArray &d = image->data;
        if (expected[i].size == 256) {
            // PNG, 256 x 256, 8 bits a channel, RGBA.
            QVERIFY(d.startsWith("\x89PNG\r\n\x1a\n"));
            // PNG numbers are big-endian. The signature takes 8 bytes and the header chunk's
            // length and type 8 more, so the width is at 16, the height at 20, then the bit depth
            // and the colour type.
            QCOMPARE(qFromBigEndian<quint32>(d.constData() + 16), 256u);
            QCOMPARE(qFromBigEndian<quint32>(d.constData() + 20), 256u);
            QCOMPARE(int(d[24]), 8);
            QCOMPARE(int(d[25]), 6);
        } else {
            QCOMPARE(u32(d, 0), 40u); // BITMAPINFOHEADER
            QCOMPARE(int(u32(d, 4)), expected[i].size);
            // An icon's bitmap header counts the colour rows and the mask rows together: 96 for a
            // 48-pixel icon.
            QCOMPARE(int(u32(d, 8)), 2 * expected[i].size);
            QCOMPARE(u16(d, 14), expected[i].bits);
        }
    }
}

void WinResourcesTest::versionResource()
{
    const PeResource *resource = find(m_resources, QString(), Version, 1);
    QVERIFY(resource);
    VersionNode root;
    QVERIFY(parseVersion(resource->data, root));
    QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));

    const QByteArray &f = root.value; // VS_FIXEDFILEINFO
    QCOMPARE(f.size(), 52);
    QCOMPARE(u32(f, 0), 0xfeef04bdu);
    // Each half packs two parts of the version, 16 bits each: 0x00030006 and 0x00000026. The file
    // version is at 8 and 12, the product version at 16 and 20.
    const quint32 high = (3u << 16) | 6u, low = (0u << 16) | 38u; // 3.6.0.38
    QCOMPARE(u32(f, 8), high);
    QCOMPARE(u32(f, 12), low);
    QCOMPARE(u32(f, 16), high);
    QCOMPARE(u32(f, 20), low);
    QCOMPARE(u32(f, 28), 0u); // flags
    QCOMPARE(u32(f, 32), 4u); // 32-bit Windows
    QCOMPARE(u32(f, 36), 1u); // application

    QCOMPARE(root.children.size(), 2);
    const VersionNode &strings = root.children[0];
    QCOMPARE(strings.key, QStringLiteral("StringFileInfo"));
    QCOMPARE(strings.children.size(), 1);
    const VersionNode &table = strings.children[0];
    // The language 0409, US English, followed by the code page 04b0, which is 1200, Unicode.
    QCOMPARE(table.key, QStringLiteral("040904b0"));
    QStringList pairs;
    for (const VersionNode &entry : table.children)
        pairs += entry.key + u'=' + entry.text();
    const QString maker = QStringLiteral(TIROLLA_MAKER_NAME);
    const QString dedication = QStringLiteral(TIROLLA_DEDICATION);
    // Compared as a list, so the order of the entries counts, and the two with empty values must
    // be present too.
    QCOMPARE(pairs,
        (QStringList { "CompanyName=" + maker, "FileVersion=3.6.0.38", "Release=Final",
            "FileDescription=" + dedication, "LegalCopyright=" + maker, "ProductVersion=Tirolla",
            "ProductName=", "OriginalFilename=Tirolla.exe", "InternalName=", "LongVersion=Tirolla",
            "PackageInfo=" + dedication }));

    const VersionNode &variables = root.children[1];
    QCOMPARE(variables.key, QStringLiteral("VarFileInfo"));
    QCOMPARE(variables.children.size(), 1);
    QCOMPARE(variables.children[0].key, QStringLiteral("Translation"));
    // The same language and code page as in the string table's key, here as two little-endian
    // 16-bit numbers.
    QCOMPARE(variables.children[0].value, QByteArray("\x09\x04\xb0\x04", 4));
}

void WinResourcesTest::manifest()
{
    QFETCH_GLOBAL(QString, architecture);
    const PeResource *resource = find(m_resources, QString(), Manifest, 1);
    QVERIFY(resource);
    const QString xml = QString::fromUtf8(resource->data);
    const QString arch = QRegularExpression::escape(architecture);
    // The patterns fix the order of the attributes and the single blanks between them; only the
    // program's name may have one or more blanks after it.
    const QString patterns[] = {
        QString::fromLatin1(
            R"(<assemblyIdentity version="1\.0\.0\.0" processorArchitecture="%1" name="Tirolla\.exe +" type="win32"/>)")
            .arg(arch),
        QString::fromLatin1(
            R"(<assemblyIdentity type="win32" name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0" processorArchitecture="%1" publicKeyToken="6595b64144ccf1df" language="\*"/>)")
            .arg(arch),
        QString::fromLatin1(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"),
    };
    for (const QString &pattern : patterns)
        QVERIFY2(QRegularExpression(pattern).match(xml).hasMatch(), qPrintable(pattern));
}

// On 32-bit Windows a __stdcall entry point would be exported as
// "MainExport@20" and the launcher would not find it: only a 32-bit DLL built
// with the launcher's declaration shows the name.
void WinResourcesTest::entryPointKeepsItsBareName()
{
    QFETCH_GLOBAL(int, machine);
    if (machine != MachineI386)
        QSKIP("one calling convention on 64-bit Windows");
    PeReader dll;
    QVERIFY2(dll.read(readFile(QStringLiteral(TEST_RUNTIME_I686))), qPrintable(dll.error()));
    QCOMPARE(dll.machine(), MachineI386);
    // The whole list is compared, so a decorated name or a second export fails as well.
    QCOMPARE(dll.exports(), QStringList { "MainExport" });
}

QTEST_GUILESS_MAIN(WinResourcesTest)
#include "tst_winresources.moc"
