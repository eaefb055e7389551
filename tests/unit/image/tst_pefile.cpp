// SPDX-License-Identifier: GPL-3.0-or-later
#include "Checks.h"
#include "ImageReader.h"
#include "ImageSamples.h"
#include "PeFile.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace appimage;
using namespace samples;

using PeFault = std::function<void(Bytes &)>;
// Lets a patch function be a column of the test data. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PeFault)

namespace {
// Aborts the whole test program if the file cannot be opened, so a missing launcher is not
// mistaken for an empty one.
Bytes readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return toBytes(file.readAll());
}

// Finds the checksum by way of the PE header offset stored at 0x3c: 4 signature bytes and 20 file
// header bytes lead to the optional header, and the checksum is 64 bytes into it, in PE32 and
// PE32+ alike. With the PE header at 0x40 that gives 0x98.
size_t checksumField(const Bytes &pe)
{
    return getU32(pe, 0x3c) + 24 + 64;
}

// Reads PICKLE back and the image it points at.
void verifyAppended(const Bytes &file, uint32_t offset, const Bytes &image)
{
    // A failed check returns from this helper only, not from the test that called it, so the
    // caller has to notice the failure itself.
    const auto pickle = findPickle(file);
    QVERIFY2(pickle, pickle.error().c_str());
    QCOMPARE(pickle.value().imageOffset, offset);
    QCOMPARE(pickle.value().imageLength, uint32_t(image.size()));
    // The image must be the last thing in the file; bytes left over from a replaced image would
    // show up here.
    QCOMPARE(file.size(), offset + image.size());
    const auto bytes = pickledImage(file, pickle.value());
    QVERIFY2(bytes, bytes.error().c_str());
    QVERIFY(std::equal(bytes.value().begin(), bytes.value().end(), image.begin(), image.end()));
    const auto read = readImage(bytes.value(), pickle.value().imageLength);
    QVERIFY2(read, read.error().c_str());
}
} // namespace

// Tests the PE functions directly in memory. Most tests start from a fresh craftedPe(), change a
// few bytes, and pass it to findPickle() or appendImage(); verifyAppended() then follows PICKLE
// back to the image. realLaunchers() repeats this with linked executables, whose checksum can be
// compared as well.
class PeFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsPickle();
    void faultyPe_data();
    void faultyPe();
    void append();
    void appendAgainReplaces();
    void appendKeepsForeignTail();
    void appendRefusesInvalidImage();
    void appendRefusesOverlappingPickle();
    void realLaunchers_data();
    void realLaunchers();
};

// Establishes the starting state that the other tests build on: PICKLE is found at its known place
// and both of its values are zero.
void PeFileTest::findsPickle()
{
    const auto pickle = findPickle(craftedPe());
    QVERIFY2(pickle, pickle.error().c_str());
    QCOMPARE(pickle.value().fileOffset, size_t(PickleDataAt));
    QCOMPARE(pickle.value().imageOffset, 0u);
    QCOMPARE(pickle.value().imageLength, 0u);
}

// One fault per row in the crafted executable; every offset on the way to
// PICKLE is checked before it is followed.
void PeFileTest::faultyPe_data()
{
    QTest::addColumn<PeFault>("fault");
    QTest::addColumn<QString>("message");
    // The returned function holds copies of the offset and value, because it is called only later,
    // when faultyPe() runs the row.
    const auto u16At = [](size_t at, uint16_t value) {
        return PeFault([=](Bytes &pe) { put16(pe, at, value); });
    };
    const auto u32At = [](size_t at, uint32_t value) {
        return PeFault([=](Bytes &pe) { setU32(pe, at, value); });
    };
    QTest::newRow("no MZ") << u16At(0, 0x5a5a) << "not a Windows executable (no MZ header)";
    QTest::newRow("too short") << PeFault([](Bytes &pe) { pe.resize(0x30); })
                               << "not a Windows executable";
    // Adding a header size to this offset in 32 bits would wrap round: 0xfffffff0 + 24 gives 8,
    // which looks like a place inside the file.
    QTest::newRow("PE header outside")
        << u32At(0x3c, 0xfffffff0) << "no PE header at byte 0xfffffff0";
    QTest::newRow("no PE signature") << u32At(0x3c, 0x44) << "no PE header at byte 0x44";
    // The size of the optional header is at 0x54, 20 bytes into the PE header at 0x40. 0x58 +
    // 0xffff is far past the 0x400 bytes of the file.
    QTest::newRow("optional header past the end")
        << u16At(0x54, 0xffff) << "optional header at byte 0x58 runs past the end";
    QTest::newRow("unknown magic")
        << u16At(OptionalAt, 0x107) << "unknown optional header magic 0x107";
    // Resources are directory number 2 counted from 0, so a count of 2 is just one too few.
    QTest::newRow("too few data directories")
        << u32At(OptionalAt + 92, 2) << "has no resource directory";
    QTest::newRow("empty resource directory")
        << u32At(ResourceDirectoryAt + 4, 0) << "has no resource directory";
    QTest::newRow("section table past the end")
        << u16At(0x46, 0xffff) << "section table at byte 0x138 runs past the end";
    QTest::newRow("resource RVA in no section") << u32At(ResourceDirectoryAt, 0x5000)
                                                << "resource directory at RVA 0x5000 (120 bytes) "
                                                   "lies outside the section data";
    // One byte too many: the section data is 0x200 bytes long.
    QTest::newRow("resource size past the section")
        << u32At(ResourceDirectoryAt + 4, 0x201) << "lies outside the section data";
    // Moves the start of the section's data in the file to 0x390. Even the 120 bytes of the
    // resource directory would then end at 0x408, past the file size of 0x400.
    QTest::newRow("section data past the file")
        << u32At(SectionAt + 20, 0x390) << "lies outside the section data";
    QTest::newRow("too many entries") << u16At(TreeAt + 14,
        0xffff) << "PICKLE directory at 0x0 has more entries than the resource section holds";
    // The name starts with its length at 0x58 and its UTF-16 characters follow from 0x5a. Ten
    // bytes on is the sixth character, so the type reads PICKLX.
    QTest::newRow("other type name")
        << u16At(TreeAt + 0x5a + 10, 'X') << "the executable has no PICKLE resource";
    // The high bit marks an entry name as the offset of a string, here 0x7000, which is outside
    // the section. Such an entry counts as no match, not as an error of its own.
    QTest::newRow("type name outside")
        << u32At(TreeAt + 16, 0x80007000) << "the executable has no PICKLE resource";
    QTest::newRow("type name too long")
        << u16At(TreeAt + 0x58, 0x7fff) << "the executable has no PICKLE resource";
    // Without the high bit the entry points to data instead of a subdirectory, although 0x18 is
    // the right offset.
    QTest::newRow("type entry is data")
        << u32At(TreeAt + 20, 0x18) << "PICKLE entry is not a directory";
    QTest::newRow("subdirectory outside")
        << u32At(TreeAt + 20, 0x80000f00) << "PICKLE 101 directory at 0xf00 lies outside";
    QTest::newRow("no id 101") << u32At(TreeAt + 0x28, 102) << "has no PICKLE 101 resource";
    QTest::newRow("only another language")
        << u32At(TreeAt + 0x40, 2057) << "the PICKLE resource has no language 1033";
    // The language entry points to its own directory at 0x30. Refusing a directory at this third
    // level keeps the walk from going in circles.
    QTest::newRow("tree points back up")
        << u32At(TreeAt + 0x44, 0x80000030) << "the PICKLE language entry is a directory";
    QTest::newRow("data entry outside")
        << u32At(TreeAt + 0x44, 0x1000) << "PICKLE data entry at 0x1000 lies outside";
    QTest::newRow("data of another size")
        << u32At(TreeAt + 0x4c, 16) << "the PICKLE resource is 16 bytes long, not 8";
    QTest::newRow("data RVA in no section")
        << u32At(TreeAt + 0x48, 0x9000) << "PICKLE data at RVA 0x9000 lies outside";
    // The data starts inside the section but does not end there: 0x11fc + 8 is 0x1204, and the
    // section data ends at 0x1200. Checking only the start would let this through.
    QTest::newRow("data RVA at the section end")
        << u32At(TreeAt + 0x48, 0x11fc) << "PICKLE data at RVA 0x11fc lies outside";
}

// Applies one fault to a fresh executable. appendImage() must fail with the same text as
// findPickle(), so it has to pass that error on unchanged.
void PeFileTest::faultyPe()
{
    QFETCH(PeFault, fault);
    QFETCH(QString, message);
    Bytes pe = craftedPe();
    fault(pe);
    const auto pickle = findPickle(pe);
    QVERIFY(!pickle);
    QVERIFY2(QString::fromStdString(pickle.error()).contains(message), pickle.error().c_str());
    const auto appended = appendImage(pe, toBytes(SampleBytes));
    QCOMPARE(appended.error(), pickle.error());
}

void PeFileTest::append()
{
    const Bytes launcher = craftedPe();
    const Bytes image = toBytes(SampleBytes);
    const auto appended = appendImage(launcher, image);
    QVERIFY2(appended, appended.error().c_str());
    QCOMPARE(appended.value().offset, uint32_t(CraftedPeSize));
    QCOMPARE(appended.value().length, uint32_t(SampleSize));
    QVERIFY(!appended.value().replaced);
    CHECK_CALL(verifyAppended(appended.value().file, CraftedPeSize, image));
    // Nothing else of the launcher changes.
    Bytes head(appended.value().file.begin(), appended.value().file.begin() + CraftedPeSize);
    // Undoes the two values written into PICKLE, which were zero before. The comparison then
    // covers every other launcher byte, the checksum field included.
    setU32(head, PickleDataAt, 0);
    setU32(head, PickleDataAt + 4, 0);
    QCOMPARE(head, launcher);
}

// Appending to a launcher that already carries an image replaces that image.
void PeFileTest::appendAgainReplaces()
{
    const auto first = appendImage(craftedPe(), toBytes(SampleBytes));
    QVERIFY(first);
    Image longer = sampleImage();
    longer.trailer.name = "Tirolla2"; // a different length
    const Bytes other = writeImage(longer).value();

    // The offset stays at CraftedPeSize, and the size check in verifyAppended() fails if anything
    // of the first image remains.
    const auto second = appendImage(first.value().file, other);
    QVERIFY2(second, second.error().c_str());
    QVERIFY(second.value().replaced);
    CHECK_CALL(verifyAppended(second.value().file, CraftedPeSize, other));
}

// Bytes at the end that PICKLE does not describe (here: its zero
// placeholder) belong to the launcher and stay.
void PeFileTest::appendKeepsForeignTail()
{
    Bytes launcher = craftedPe();
    // Makes the launcher 0x404 bytes long, so the image must start there and the four bytes must
    // stay in front of it.
    launcher.insert(launcher.end(), { 1, 2, 3, 4 });
    setU32(launcher, PickleDataAt, 0x5b200); // describes something that is not there
    setU32(launcher, PickleDataAt + 4, 0x252067);
    const auto appended = appendImage(launcher, toBytes(SampleBytes));
    QVERIFY2(appended, appended.error().c_str());
    QVERIFY(!appended.value().replaced);
    CHECK_CALL(verifyAppended(appended.value().file, CraftedPeSize + 4, toBytes(SampleBytes)));
}

void PeFileTest::appendRefusesInvalidImage()
{
    Bytes image = toBytes(SampleBytes);
    // The same fault as in the command line test. appendImage() checks the image itself and puts
    // its own words before the reader's message.
    image[CodeRecordAt] = 6;
    const auto appended = appendImage(craftedPe(), image);
    QVERIFY(!appended);
    QCOMPARE(QString::fromStdString(appended.error()),
        QStringLiteral("the image is not valid: fixup record 3 at byte 0x6d: unknown record "
                       "type 6"));
}

// PICKLE's data placed over the resource tree's own entry counts: patching
// it would cut the way to it, so nothing is written.
void PeFileTest::appendRefusesOverlappingPickle()
{
    Bytes launcher = craftedPe();
    // PICKLE's 8 bytes now cover offsets 8 to 15 of the root directory, whose entry counts are at
    // 12 and 14. Writing the length 179 (0xb3) at offset 12 would make the directory claim 179
    // named entries.
    setU32(launcher, TreeAt + 0x48, 0x1008);
    // PICKLE can still be found and read, so the refusal below comes from the overlap and not from
    // a failed search.
    QVERIFY(findPickle(launcher));
    const auto appended = appendImage(launcher, toBytes(SampleBytes));
    QVERIFY(!appended);
    QVERIFY2(QString::fromStdString(appended.error())
                 .contains(u"overlaps the headers or the resource directory"),
        appended.error().c_str());
}

// One row for each path in the comma-separated list set at configure time, named after the file.
// An empty list skips the test.
void PeFileTest::realLaunchers_data()
{
    QTest::addColumn<QString>("path");
    const QStringList launchers = QStringLiteral(PICKLE_LAUNCHERS).split(u',', Qt::SkipEmptyParts);
    if (launchers.isEmpty())
        QSKIP("mingw-w64 was not found when configuring; no Windows test launchers were built");
    for (const QString &path : launchers)
        QTest::newRow(qPrintable(path.section(u'/', -1))) << path;
}

// Executables from mingw-w64's windres and linker: PE32 and PE32+. The
// linker writes a checksum, which must stay true after the image is added.
void PeFileTest::realLaunchers()
{
    QFETCH(QString, path);
    const Bytes launcher = readFile(path);
    const size_t field = checksumField(launcher);
    // A field of zero would mean that the linker wrote no checksum, and the comparisons would
    // prove nothing.
    QVERIFY(getU32(launcher, field) != 0);
    // Tests peChecksum() against the linker's value first, so that it can serve as the measure for
    // the patched file below.
    QCOMPARE(peChecksum(launcher, field), getU32(launcher, field));

    const auto appended = appendImage(launcher, toBytes(SampleBytes));
    QVERIFY2(appended, appended.error().c_str());
    const Bytes &file = appended.value().file;
    CHECK_CALL(verifyAppended(file, uint32_t(launcher.size()), toBytes(SampleBytes)));
    // The headers do not move, so the field is still at the same offset. Its value must now count
    // in the changed PICKLE, the added bytes and the new file length.
    QCOMPARE(getU32(file, field), peChecksum(file, field));
}

QTEST_GUILESS_MAIN(PeFileTest)
#include "tst_pefile.moc"
