// SPDX-License-Identifier: GPL-3.0-or-later
// The display step and the pairs board with 12-megapixel photos, each beside
// the plain way (the whole file decoded and scaled on every paint) in the
// same run, so the ratio holds on a busy machine.
#include "games/MemoryBoard.h"
#include "games/Pictures.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QSize PhotoSize(4000, 3000);
constexpr QSize Screen(1920, 1080);
constexpr int BoardPictures = 24;
constexpr int BoardColumns = 8;
constexpr int BoardRows = 6;

// Gradients, shapes and sensor-like noise, so the JPEG is as large and as
// slow to decode as a phone photo.
QImage photo(int seed)
{
    QImage image(PhotoSize, QImage::Format_RGB32);
    QPainter g(&image);
    QLinearGradient sky(0, 0, PhotoSize.width(), PhotoSize.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 150) % 360, 200, 90));
    g.fillRect(image.rect(), sky);
    for (int i = 0; i < 40; ++i) {
        g.setBrush(QColor::fromHsv((seed * 11 + i * 29) % 360, 160, 200));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QPoint((i * 397 + seed * 131) % 4000, (i * 211 + seed * 71) % 3000),
            150 + i * 7, 100 + i * 5);
    }
    g.end();
    quint32 state = 2463534242u + seed;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int n = int(state & 15) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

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
        QVERIFY(writer.write(photo(i)));
        m_photos << path;
    }
    m_side = MemoryCardSide(Screen.width(), Screen.height(), BoardColumns, BoardRows);
    qInfo("photo size %lld bytes, card side %d px", QFileInfo(m_photos.first()).size(), m_side);
}

void PicturesBench::displayStep_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("plain: full decode + scaled draw") << QStringLiteral("plain");
    QTest::newRow("ours: first time (scaled read)") << QStringLiteral("first");
    QTest::newRow("ours: already shown / prefetched") << QStringLiteral("cached");
}

// Load one photo and paint it fitted into a 1920 × 1080 canvas.
void PicturesBench::displayStep()
{
    QFETCH(QString, way);
    const QString path = m_photos.first();
    QImage target = canvas(Screen);
    PictureCache::clear();
    if (way == QLatin1String("cached"))
        PrefetchPics({ path }, Screen), PictureCache::waitForPrefetch();
    QBENCHMARK
    {
        if (way == QLatin1String("first"))
            PictureCache::clear();
        const Picture pic = way == QLatin1String("plain") ? ReadPic(path) : LoadPic(path, Screen);
        QPainter g(&target);
        g.fillRect(target.rect(), QColor(120, 200, 240));
        DrawPicFitted(g, Screen.width(), Screen.height(), pic, 1.0);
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
