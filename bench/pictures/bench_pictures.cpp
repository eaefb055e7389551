// SPDX-License-Identifier: GPL-3.0-or-later
// The display step and the pairs board with 12-megapixel photos, each beside
// the plain way (the whole file decoded and scaled on every paint) in the
// same run, so the ratio holds on a busy machine.
#include "BenchPhotos.h"
#include "PictureProbe.h"
#include "games/MemoryBoard.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QSize Screen(1920, 1080);
constexpr QSize Screen4K(3840, 2160);
constexpr int BoardPictures = 24;
constexpr int BoardColumns = 8;
constexpr int BoardRows = 6;

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 220, 120));
    return image;
}

} // namespace

class PicturesBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void displayStep_data();
    void displayStep();
    void pairsBoard_data();
    void pairsBoard();
    void pairsDealReady();

private:
    QTemporaryDir m_dir;
    QStringList m_photos;
    int m_side = 0;
};

void PicturesBench::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (int i = 0; i < BoardPictures; ++i) {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("photo%1.jpg").arg(i));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        QVERIFY(writer.write(BenchPhotos::photo(i)));
        m_photos << path;
    }
    m_side = MemoryCardSide(Screen.width(), Screen.height(), BoardColumns, BoardRows);
    qInfo("photo size %lld bytes, card side %d px", QFileInfo(m_photos.first()).size(), m_side);
}

void PicturesBench::displayStep_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QSize>("screen");
    for (const QSize screen : { Screen, Screen4K }) {
        const QString size = QStringLiteral("%1 × %2: ").arg(screen.width()).arg(screen.height());
        QTest::newRow(qPrintable(size + QStringLiteral("plain: full decode + scaled draw")))
            << QStringLiteral("plain") << screen;
        QTest::newRow(qPrintable(size + QStringLiteral("ours: first time (scaled read)")))
            << QStringLiteral("first") << screen;
        QTest::newRow(qPrintable(size + QStringLiteral("ours: already shown / read ahead")))
            << QStringLiteral("cached") << screen;
    }
}

// Load one photo and paint it fitted into a full-screen canvas.
void PicturesBench::displayStep()
{
    QFETCH(QString, way);
    QFETCH(QSize, screen);
    const QString path = m_photos.first();
    QImage target = canvas(screen);
    PictureCache::clear();
    // As a picture game reads ahead: the cache sized for the canvas first.
    if (way == QLatin1String("cached"))
        ReadAhead({ path }, screen), PictureCache::waitForPrefetch();
    QBENCHMARK
    {
        if (way == QLatin1String("first"))
            PictureCache::clear();
        const Picture pic = way == QLatin1String("plain") ? ReadPic(path) : LoadPic(path, screen);
        QPainter g(&target);
        g.fillRect(target.rect(), QColor(120, 200, 240));
        DrawPicFitted(g, screen.width(), screen.height(), pic, 1.0);
    }
}

void PicturesBench::pairsBoard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("cards");
    QTest::newRow("plain: full repaint, 48 cards") << QStringLiteral("plain") << 48;
    QTest::newRow("ours: full repaint, 48 cards") << QStringLiteral("cached") << 48;
    QTest::newRow("plain: one reveal") << QStringLiteral("plain") << 1;
    QTest::newRow("ours: one reveal") << QStringLiteral("cached") << 1;
}

// Paint face-up cards of the big board, 24 distinct photos twice each.
void PicturesBench::pairsBoard()
{
    QFETCH(QString, way);
    QFETCH(int, cards);
    const QSize card(m_side, m_side);
    PictureCache::clear();
    if (way == QLatin1String("cached"))
        PrefetchPics(m_photos, card), PictureCache::waitForPrefetch();
    QImage target = canvas(card);
    QBENCHMARK
    {
        for (int i = 0; i < cards; ++i) {
            const QString &path = m_photos.at(i % BoardPictures);
            const Picture pic = way == QLatin1String("plain") ? ReadPic(path) : LoadPic(path, card);
            QPainter g(&target);
            g.fillRect(target.rect(), QColor(120, 200, 240));
            DrawPicFitted(g, card.width(), card.height(), pic, 1.0);
        }
    }
}

// From the deal to all 24 card pictures ready, read in the background.
void PicturesBench::pairsDealReady()
{
    const QSize card(m_side, m_side);
    QBENCHMARK
    {
        PictureCache::clear();
        PrefetchPics(m_photos, card);
        PictureCache::waitForPrefetch();
    }
    QCOMPARE(PictureCache::count(), BoardPictures);
}

QTEST_MAIN(PicturesBench)
#include "bench_pictures.moc"
