// SPDX-License-Identifier: GPL-3.0-or-later
#include "Checks.h"
#include "Files.h"
#include "PictureFiles.h"
#include "PictureProbe.h"
#include "sets/Picture.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Checks that the picture cache never alters what is shown and keeps to its bound in bytes.
// LoadPic, PrefetchPics and OpeningRead go through the cache, while ReadPic is the plain read
// whose result serves as the yardstick. The cache is reached through static calls and so is shared
// by all tests, which is why init and cleanup bring it to a known state around each one. Tests
// write their pictures into one temporary folder, load them, and then look at pixels, entry count
// and bytes used.
Q_DECLARE_METATYPE(QSize)

class PictureCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before and cleanup after each test function, and for a data-driven test
    // around each row. A row therefore starts with no entries from the row before it.
    void init();
    void cleanup();
    void sameImageAsUncached_data();
    void sameImageAsUncached();
    void fileChangedOnDisk_data();
    void fileChangedOnDisk();
    void staysWithinItsBound();
    void prefetchLeavesRoomForTwo();
    void missingFilesAreNotKept();
    void capacityFollowsTheCanvas_data();
    void capacityFollowsTheCanvas();
    void fixedCapacityStays();
    void openingRead_data();
    void openingRead();

private:
    // Writes bytes under name in m_dir and returns the full path. The folder lives as long as the
    // test object, so the rows of a data-driven test write over the same path.
    QString file(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

namespace {
// A picture with white areas, so the transparency step shows in the pixels.
QByteArray pngWithWhite(QSize size)
{
    // For 300 × 200 the coloured block covers 150 × 100 from (75, 50), which leaves a white border
    // on all four sides.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    g.fillRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2,
        QColor(200, 30, 60));
    // The painter has to be finished before the image is saved, as it may still hold the image
    // until then.
    g.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A failing QCOMPARE returns from this helper only, not from the test that called it, so callers
// wrap it in CHECK_CALL. Null state, size and format come before the pixels, so that a failure
// names the simplest difference.
void compare(const Picture &got, const Picture &want)
{
    QCOMPARE(got.isNull(), want.isNull());
    QCOMPARE(got.size, want.size);
    QCOMPARE(got.image.format(), want.image.format());
    QCOMPARE(got.image, want.image);
}
} // namespace

QString PictureCacheTest::file(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(m_dir.path()).filePath(name);
    writeFile(path, bytes);
    return path;
}

void PictureCacheTest::init()
{
    // An explicit capacity also stops fitTo from changing the bound, as fixedCapacityStays shows.
    // A test that wants the bound to follow the canvas must call resetCapacity first.
    PictureCache::setCapacity(PictureCache::DefaultCapacity);
    PictureCache::clear();
}

void PictureCacheTest::cleanup()
{
    // Waiting comes first: a read still running in the background could otherwise add its picture
    // after the clear and leak into the next test.
    PictureCache::waitForPrefetch();
    PictureCache::resetCapacity();
    PictureCache::clear();
}

// An invalid box, QSize(), asks for the whole picture. With a box the picture is fitted inside it:
// 640 × 480 in 200 × 200 becomes 200 × 150, and the turned photo, upright 480 × 640, becomes 180 ×
// 240 in its box.
void PictureCacheTest::sameImageAsUncached_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    const QByteArray photo = PictureFiles::jpeg(QSize(640, 480));
    QTest::newRow("jpeg, whole") << photo << QSize();
    QTest::newRow("jpeg, scaled read") << photo << QSize(200, 200);
    QTest::newRow("jpeg, box larger than it") << photo << QSize(1920, 1080);
    QTest::newRow("progressive jpeg, scaled")
        << PictureFiles::jpeg(QSize(800, 600), QColor(10, 120, 40), true) << QSize(300, 300);
    QTest::newRow("exif turned, scaled")
        << PictureFiles::withExifOrientation(PictureFiles::jpeg(QSize(640, 480)), 6)
        << QSize(240, 240);
    QTest::newRow("png with white") << pngWithWhite(QSize(300, 200)) << QSize();
    QTest::newRow("png with white, scaled") << pngWithWhite(QSize(300, 200)) << QSize(150, 150);
}

// The cache must never change what is shown: a first load, a hit and a
// prefetched picture all equal a plain read.
void PictureCacheTest::sameImageAsUncached()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    const QString path = file(QStringLiteral("pic"), bytes);
    // Taken with ReadPic before the cache sees the file, so every later comparison is against a
    // read the cache had no part in.
    const Picture plain = ReadPic(path, box);
    QVERIFY(!plain.isNull());

    CHECK_CALL(compare(LoadPic(path, box), plain));
    // The count tells a hit from a second entry: one after the first load, and still one after the
    // second.
    QCOMPARE(PictureCache::count(), 1);
    CHECK_CALL(compare(LoadPic(path, box), plain));
    QCOMPARE(PictureCache::count(), 1);

    PictureCache::clear();
    // Prefetching needs a real box, so the whole-picture rows pass a large one. That entry is for
    // another box than LoadPic would ask for, so these rows only run the prefetch and compare
    // nothing after it.
    PrefetchPics({ path }, box.isValid() ? box : QSize(4000, 4000));
    PictureCache::waitForPrefetch();
    if (box.isValid()) {
        // A count of one before LoadPic shows that the prefetch itself stored the picture. The
        // same count afterwards shows that LoadPic found it under the same path and box instead of
        // adding another.
        QCOMPARE(PictureCache::count(), 1);
        CHECK_CALL(compare(LoadPic(path, box), plain));
        QCOMPARE(PictureCache::count(), 1);
    }
}

void PictureCacheTest::fileChangedOnDisk_data()
{
    QTest::addColumn<bool>("keepTimeAndSize");
    QTest::newRow("rewritten") << false;
    QTest::newRow("same size, time set back") << true;
}

// A file replaced between two loads shows its new content, as a fresh read
// would, also when a copy tool keeps its size and modification time.
void PictureCacheTest::fileChangedOnDisk()
{
    QFETCH(bool, keepTimeAndSize);
    // The box is larger than the 64 × 48 picture, which is therefore shown at its own size, and
    // pixel (10, 10) lies inside it.
    const QSize box(200, 200);
    const QString path
        = file(QStringLiteral("changing.png"), PictureFiles::png({ 64, 48 }, Qt::blue));
    const Picture before = LoadPic(path, box);
    QCOMPARE(before.image.pixelColor(10, 10), QColor(Qt::blue));
    // Time and size are noted before the rewrite, because the second row has to put exactly this
    // time back.
    const QDateTime modified = QFileInfo(path).lastModified();
    const qint64 size = QFileInfo(path).size();
    QThread::msleep(20); // file times have coarse steps on some file systems

    const QByteArray green = PictureFiles::png({ 64, 48 }, Qt::green);
    // The second row depends on this: were the lengths to differ, the size alone would give the
    // change away and the row would prove nothing about contents.
    QCOMPARE(green.size(), size); // one colour: the same compressed length
    QVERIFY(writeFile(path, green));
    if (keepTimeAndSize) {
        // setFileTime works on an open file only. ReadWrite keeps the new contents, whereas
        // WriteOnly alone would cut the file to nothing.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const Picture after = LoadPic(path, box);
    QCOMPARE(after.image.pixelColor(10, 10), QColor(Qt::green));
    CHECK_CALL(compare(after, ReadPic(path, box)));
}

void PictureCacheTest::staysWithinItsBound()
{
    const QSize box(100, 100);
    // A 400 × 300 photo fits the box as 100 × 75, at four bytes a pixel: 30,000 bytes.
    const qint64 each = 100 * 75 * 4;
    // The bound is 105,000 bytes. Three pictures take 90,000 and a fourth would make 120,000, so
    // one must go for each picture added after the third.
    PictureCache::setCapacity(3 * each + each / 2);
    QStringList paths;
    // Each picture has its own colour, so an entry handed out for the wrong path would fail the
    // comparison.
    for (int i = 0; i < 8; ++i)
        paths << file(QStringLiteral("p%1.jpg").arg(i),
            PictureFiles::jpeg(QSize(400, 300), QColor(20 * i, 40, 90)));
    for (const QString &path : paths)
        QVERIFY(!LoadPic(path, box).isNull());
    QCOMPARE(PictureCache::count(), 3);
    QVERIFY(PictureCache::usedBytes() <= PictureCache::capacity());
    // The most recent ones stay; an evicted one reads again, unchanged.
    CHECK_CALL(compare(LoadPic(paths.last(), box), ReadPic(paths.last(), box)));
    // The last path is still held, so loading it again adds nothing and pushes nothing out.
    QCOMPARE(PictureCache::count(), 3);
    CHECK_CALL(compare(LoadPic(paths.first(), box), ReadPic(paths.first(), box)));
    QVERIFY(PictureCache::usedBytes() <= PictureCache::capacity());

    // A picture larger than the whole bound is shown but not kept.
    PictureCache::clear();
    // Read whole, it needs 800 × 600 × 4 = 1,920,000 bytes, far beyond the 105,000 allowed.
    const QString big = file(QStringLiteral("big.jpg"), PictureFiles::jpeg(QSize(800, 600)));
    CHECK_CALL(compare(LoadPic(big), ReadPic(big)));
    QCOMPARE(PictureCache::count(), 0);
}

// Should read ahead no more than fits beside the picture shown and the one
// a key brings, so that neither pushes a picture read ahead out.
void PictureCacheTest::prefetchLeavesRoomForTwo()
{
    const QSize box(100, 100);
    // Each 400 × 400 picture decodes to 100 × 100, or 40,000 bytes, so the bound of 240,000 holds
    // six. With two places left free, the prefetch stops at four of the eight paths.
    PictureCache::setCapacity(100 * 100 * 4 * 6);
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << file(QStringLiteral("q%1.jpg").arg(i),
            PictureFiles::jpeg(QSize(400, 400), QColor(30 * i, 90, 40)));
    PrefetchPics(paths, box);
    PictureCache::waitForPrefetch();
    QCOMPARE(PictureCache::count(), 4);
    // These loads must all be hits. A miss would have room as a fifth entry, 200,000 of 240,000
    // bytes, and the count below would show it. So it is the first four paths, in list order, that
    // were read ahead.
    for (int i = 0; i < 4; ++i)
        CHECK_CALL(compare(LoadPic(paths.at(i), box), ReadPic(paths.at(i), box)));
    QCOMPARE(PictureCache::count(), 4);
}

void PictureCacheTest::missingFilesAreNotKept()
{
    const QString missing = QDir(m_dir.path()).filePath(QStringLiteral("none.jpg"));
    const QString broken = file(QStringLiteral("broken.jpg"), PictureFiles::randomBytes(500));
    // The failing files go through the prefetch as well as through LoadPic, since either could
    // leave an empty entry behind.
    PrefetchPics({ missing, broken }, QSize(100, 100));
    PictureCache::waitForPrefetch();
    QVERIFY(LoadPic(missing, QSize(100, 100)).isNull());
    QVERIFY(LoadPic(broken, QSize(100, 100)).isNull());
    // A kept failure would hide a file that appears later, which is the case tried next on the
    // same path.
    QCOMPARE(PictureCache::count(), 0);
    // Written later, it is read then.
    QVERIFY(writeFile(missing, PictureFiles::jpeg(QSize(50, 50))));
    QVERIFY(!LoadPic(missing, QSize(100, 100)).isNull());
}

void PictureCacheTest::capacityFollowsTheCanvas_data()
{
    constexpr qint64 MB = 1024 * 1024;
    constexpr qint64 GB = 1024 * MB;
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<qint64>("memory");
    QTest::addColumn<qint64>("expected");
    const int least = PictureCache::CanvasPictures;
    const qint64 most = PictureCache::MostCapacity;
    const QSize fullHd(1920, 1080);
    const QSize uhd(3840, 2160);
    // 33,177,600 bytes, one 4K picture at four bytes a pixel.
    const qint64 uhdBytes = 3840 * 2160 * 4;
    QTest::newRow("small window: the default")
        << QSize(800, 600) << least << 8 * GB << PictureCache::DefaultCapacity;
    QTest::newRow("full HD, few pictures: the default")
        << fullHd << least << 8 * GB << PictureCache::DefaultCapacity;
    // 20 pictures of 8,294,400 bytes make 165,888,000. The LL suffix gives the value the type of
    // the qint64 column, which Qt Test requires to match exactly.
    QTest::newRow("full HD, 20 pictures") << fullHd << 20 << 8 * GB << 20 * 1920 * 1080 * 4LL;
    // 34 pictures would take 282,009,600 bytes, which is past the upper limit, so the limit is the
    // answer.
    QTest::newRow("full HD, 34 pictures: the most") << fullHd << 34 << 8 * GB << most;
    QTest::newRow("4K") << uhd << least << 8 * GB << least * uhdBytes;
    // Asking for fewer pictures than CanvasPictures still makes room for that many.
    QTest::newRow("4K, one asked for") << uhd << 1 << 8 * GB << least * uhdBytes;
    // A memory size of zero stands for unknown and sets no limit of its own.
    QTest::newRow("4K, memory unknown") << uhd << least << qint64(0) << least * uhdBytes;
    QTest::newRow("4K, 34 pictures: the most") << uhd << 34 << 8 * GB << most;
    // An eighth of 1 GB is 128 MB. On 256 MB the same share would be 32 MB, and there the default
    // wins as the floor.
    QTest::newRow("4K on 1 GB: an eighth of it") << uhd << least << GB << GB / 8;
    QTest::newRow("4K on 256 MB: never below the default")
        << uhd << least << 256 * MB << PictureCache::DefaultCapacity;
    QTest::newRow("no canvas yet") << QSize() << least << 8 * GB << PictureCache::DefaultCapacity;
    QTest::newRow("empty canvas") << QSize(0, 0) << least << 8 * GB
                                  << PictureCache::DefaultCapacity;
}

void PictureCacheTest::capacityFollowsTheCanvas()
{
    QFETCH(QSize, box);
    QFETCH(int, pictures);
    QFETCH(qint64, memory);
    QFETCH(qint64, expected);
    // The memory size is passed in, so the rows can describe machines other than the one running
    // the test.
    QCOMPARE(PictureCache::capacityFor(box, pictures, memory), expected);
}

// A benchmark's or a test's bound is kept when a game sizes the cache; a
// canvas that shrinks gives the memory back.
void PictureCacheTest::fixedCapacityStays()
{
    const QSize uhd(3840, 2160);
    // Lifts the fixed bound that init has set; with it in place fitTo would change nothing.
    PictureCache::resetCapacity();
    PictureCache::fitTo(uhd);
    const qint64 grown = PictureCache::capacity();
    QVERIFY(grown > PictureCache::DefaultCapacity);
    PictureCache::fitTo(QSize(640, 480));
    QCOMPARE(PictureCache::capacity(), PictureCache::DefaultCapacity);

    // A capacity of zero is a fixed bound like any other: fitTo leaves it alone, and pictures
    // still load but are not kept.
    PictureCache::setCapacity(0);
    PictureCache::fitTo(uhd);
    QCOMPARE(PictureCache::capacity(), 0);
    const QString path = file(QStringLiteral("kept.png"), PictureFiles::png({ 40, 30 }, Qt::red));
    QVERIFY(!LoadPic(path, uhd).isNull());
    QCOMPARE(PictureCache::count(), 0);

    PictureCache::resetCapacity();
    PictureCache::fitTo(uhd);
    // The same canvas gives the same bound again, so the fixed value in between has left no trace.
    QCOMPARE(PictureCache::capacity(), grown);
}

void PictureCacheTest::openingRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("readAtOnce");
    // Read for a window of 640 × 480, whose canvas turns out 600 × 400.
    const QSize canvas(600, 400);
    QTest::newRow("shown whole in the canvas")
        << PictureFiles::png(QSize(300, 200), Qt::darkGreen) << canvas << true;
    QTest::newRow("turned upright, shown whole")
        << PictureFiles::withExifOrientation(PictureFiles::jpeg(QSize(300, 200)), 6) << canvas
        << true;
    QTest::newRow("whole in the window, scaled in the canvas")
        << PictureFiles::png(QSize(620, 460), Qt::darkGreen) << canvas << false;
    QTest::newRow("larger than the window")
        << PictureFiles::jpeg(QSize(1600, 1200)) << canvas << false;
    // Decoded before the box is known, at the eighth of its size that both
    // the window and the canvas ask for: scaled once the box is known.
    QTest::newRow("photo decoded early") << PictureFiles::jpeg(QSize(2000, 1500)) << canvas << true;
    QImage drawing(1000, 800, QImage::Format_ARGB32);
    drawing.fill(QColor(20, 160, 90, 200));
    QTest::newRow("sample picture decoded early")
        << SamplePicture::stripPng(drawing) << canvas << true;
    QTest::newRow("not a picture") << PictureFiles::randomBytes(3000) << canvas << true;
    QTest::newRow("no canvas size") << PictureFiles::jpeg(QSize(1600, 1200)) << QSize() << false;
}

// Should leave in the cache what LoadPic gives for the canvas, for LoadPic
// to take; a picture shown whole is read before the canvas's box is known,
// any other after.
void PictureCacheTest::openingRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    QFETCH(bool, readAtOnce);
    const QSize window(640, 480);
    const QString path = file(
        bytes.startsWith("\x89PNG") ? QStringLiteral("first.png") : QStringLiteral("first.jpg"),
        bytes);
    const Picture plain = ReadPic(path, box);

    // As the start-up does.
    PrepareFirstRead();
    OpeningRead read(path, window);
    read.forBox(box);
    const Picture taken = LoadPic(path, box);
    CHECK_CALL(compare(taken, plain));
    QCOMPARE(PictureCache::holds(path, box), !plain.isNull());
    // The read's own picture, not one read again.
    if (!plain.isNull())
        QCOMPARE(LoadPic(path, box).image.cacheKey(), taken.image.cacheKey());

    // The file gone once the window is laid out: only a read begun before
    // still has the picture.
    PictureCache::waitForPrefetch();
    PictureCache::clear();
    OpeningRead early(path, window);
    PictureCache::waitForPrefetch();
    const QString away = path + QStringLiteral(".away");
    QVERIFY(QFile::rename(path, away));
    early.forBox(box);
    PictureCache::waitForPrefetch();
    QVERIFY(QFile::rename(away, path));
    QCOMPARE(PictureCache::count(), readAtOnce && !plain.isNull() ? 1 : 0);

    // Shown in another box than the one it was read for: read for that one.
    PictureCache::clear();
    OpeningRead moved(path, window);
    moved.forBox(box);
    CHECK_CALL(compare(LoadPic(path, QSize(100, 100)), ReadPic(path, QSize(100, 100))));
}

QTEST_MAIN(PictureCacheTest)
#include "tst_picturecache.moc"
