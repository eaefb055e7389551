// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureFiles.h"
#include "games/Pictures.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// Holds LoadPic, which goes through PictureCache, against ReadPic, which reads the file plainly,
// and checks what the cache keeps. LoadPic fills the cache as it is used and PrefetchPics fills it
// in the background, so waitForPrefetch has to come before any look at the count. The cache is
// state shared by the whole process, which is why its capacity and contents are reset around every
// test. The picture files lie in one temporary folder.
Q_DECLARE_METATYPE(QSize)

class PictureCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sameImageAsUncached_data();
    void sameImageAsUncached();
    void fileChangedOnDisk_data();
    void fileChangedOnDisk();
    void staysWithinItsBound();
    void prefetchKeepsToHalfTheBound();
    void missingFilesAreNotKept();

private:
    QString file(const QString &name, const QByteArray &bytes);
    // One folder serves the whole run, so a file name used again, such as "pic" in each data row,
    // replaces the earlier file. The folder is deleted with the test object.
    QTemporaryDir m_dir;
};

namespace {
// A picture with white areas, so the transparency step shows in the pixels.
QByteArray pngWithWhite(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter g(&image);
    // Leaves a white frame a quarter of the size wide: at 300x200 the rectangle covers 150x100
    // from (75, 50).
    g.fillRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2,
        QColor(200, 30, 60));
    g.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A failing QCOMPARE returns from this helper only, so the calling test is marked as failed but
// runs on. Size and format are compared before the pixels to give a more telling message.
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
    PictureFiles::write(path, bytes);
    return path;
}

// Qt Test calls this before every test function and every data row, so each starts with an empty
// cache.
void PictureCacheTest::init()
{
    PictureCache::setCapacity(PictureCache::DefaultCapacity);
    PictureCache::clear();
}

void PictureCacheTest::cleanup()
{
    // Comes first, since a prefetch still running could put pictures into the cache after it was
    // cleared.
    PictureCache::waitForPrefetch();
    PictureCache::setCapacity(PictureCache::DefaultCapacity);
    PictureCache::clear();
}

void PictureCacheTest::sameImageAsUncached_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    const QByteArray photo = PictureFiles::jpeg(QSize(640, 480));
    // An invalid QSize means no box: the picture is read at its full size.
    QTest::newRow("jpeg, whole") << photo << QSize();
    QTest::newRow("jpeg, scaled read") << photo << QSize(200, 200);
    QTest::newRow("jpeg, box larger than it") << photo << QSize(1920, 1080);
    QTest::newRow("progressive jpeg, scaled")
        << PictureFiles::jpeg(QSize(800, 600), QColor(10, 120, 40), true) << QSize(300, 300);
    // Orientation 6 is a quarter turn, so the 640x480 file shows as 480x640 and the limiting side
    // changes.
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
    const Picture plain = ReadPic(path, box);
    QVERIFY(!plain.isNull());

    compare(LoadPic(path, box), plain);
    QCOMPARE(PictureCache::count(), 1);
    compare(LoadPic(path, box), plain);
    // Still one entry, so the second load used the first one instead of storing the picture again.
    QCOMPARE(PictureCache::count(), 1);

    // Emptied so that a picture found by the load below can only have come from the prefetch.
    PictureCache::clear();
    // A prefetch is given a box in any case. Rows without one pass a large box and check only that
    // the prefetch finishes, since their full-size load asks for something else.
    PrefetchPics({ path }, box.isValid() ? box : QSize(4000, 4000));
    PictureCache::waitForPrefetch();
    if (box.isValid()) {
        QCOMPARE(PictureCache::count(), 1);
        compare(LoadPic(path, box), plain);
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
    const QSize box(200, 200);
    const QString path
        = file(QStringLiteral("changing.png"), PictureFiles::png({ 64, 48 }, Qt::blue));
    const Picture before = LoadPic(path, box);
    QCOMPARE(before.image.pixelColor(10, 10), QColor(Qt::blue));
    const QDateTime modified = QFileInfo(path).lastModified();
    const qint64 size = QFileInfo(path).size();
    QThread::msleep(20); // file times have coarse steps on some file systems

    const QByteArray green = PictureFiles::png({ 64, 48 }, Qt::green);
    // A precondition of the second row: with a different length, the size alone would give the
    // change away.
    QCOMPARE(green.size(), size); // one colour: the same compressed length
    PictureFiles::write(path, green);
    if (keepTimeAndSize) {
        QFile f(path);
        // ReadWrite keeps the content, whereas WriteOnly would truncate the file. The time is set
        // after writing, because the write itself changes it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const Picture after = LoadPic(path, box);
    QCOMPARE(after.image.pixelColor(10, 10), QColor(Qt::green));
    compare(after, ReadPic(path, box));
}

void PictureCacheTest::staysWithinItsBound()
{
    const QSize box(100, 100);
    const qint64 each = 100 * 75 * 4;
    // A 400x300 picture fits the box as 100x75, which at 4 bytes a pixel is 30000 bytes. The bound
    // is 105000, so three pictures (90000) fit and a fourth (120000) does not.
    PictureCache::setCapacity(3 * each + each / 2);
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << file(QStringLiteral("p%1.jpg").arg(i),
            PictureFiles::jpeg(QSize(400, 300), QColor(20 * i, 40, 90)));
    for (const QString &path : paths)
        QVERIFY(!LoadPic(path, box).isNull());
    QCOMPARE(PictureCache::count(), 3);
    QVERIFY(PictureCache::usedBytes() <= PictureCache::capacity());
    // The most recent ones stay; an evicted one reads again, unchanged.
    compare(LoadPic(paths.last(), box), ReadPic(paths.last(), box));
    QCOMPARE(PictureCache::count(), 3);
    // The first picture was evicted long ago, so this load reads the file and must make room for
    // it within the bound.
    compare(LoadPic(paths.first(), box), ReadPic(paths.first(), box));
    QVERIFY(PictureCache::usedBytes() <= PictureCache::capacity());

    // A picture larger than the whole bound is shown but not kept.
    PictureCache::clear();
    // Full size takes 800 x 600 x 4 = 1920000 bytes, far above the 105000 still set.
    const QString big = file(QStringLiteral("big.jpg"), PictureFiles::jpeg(QSize(800, 600)));
    compare(LoadPic(big), ReadPic(big));
    QCOMPARE(PictureCache::count(), 0);
}

void PictureCacheTest::prefetchKeepsToHalfTheBound()
{
    const QSize box(100, 100);
    // Room for six pictures of 100 x 100 x 4 = 40000 bytes. Prefetching may fill half, 120000
    // bytes, so three of the eight are kept.
    PictureCache::setCapacity(100 * 100 * 4 * 6);
    QStringList paths;
    for (int i = 0; i < 8; ++i)
        paths << file(QStringLiteral("q%1.jpg").arg(i),
            PictureFiles::jpeg(QSize(400, 400), QColor(30 * i, 90, 40)));
    PrefetchPics(paths, box);
    PictureCache::waitForPrefetch();
    QCOMPARE(PictureCache::count(), 3);
    // The prefetch works through the list from the front, so the first three are the ones kept.
    // The count staying at 3 afterwards shows that these loads were hits.
    for (int i = 0; i < 3; ++i)
        compare(LoadPic(paths.at(i), box), ReadPic(paths.at(i), box));
    QCOMPARE(PictureCache::count(), 3);
}

void PictureCacheTest::missingFilesAreNotKept()
{
    const QString missing = QDir(m_dir.path()).filePath(QStringLiteral("none.jpg"));
    const QString broken = file(QStringLiteral("broken.jpg"), PictureFiles::randomBytes(500));
    // Both failures go through the prefetch as well as LoadPic, and neither way may leave an entry
    // behind. A remembered failure would hide the file written below.
    PrefetchPics({ missing, broken }, QSize(100, 100));
    PictureCache::waitForPrefetch();
    QVERIFY(LoadPic(missing, QSize(100, 100)).isNull());
    QVERIFY(LoadPic(broken, QSize(100, 100)).isNull());
    QCOMPARE(PictureCache::count(), 0);
    // Written later, it is read then.
    PictureFiles::write(missing, PictureFiles::jpeg(QSize(50, 50)));
    QVERIFY(!LoadPic(missing, QSize(100, 100)).isNull());
}

QTEST_MAIN(PictureCacheTest)
#include "tst_picturecache.moc"
