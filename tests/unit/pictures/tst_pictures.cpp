// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchPhotos.h"
#include "Files.h"
#include "PictureFiles.h"
#include "PictureProbe.h"
#include "pictures/PictureStrips.h"
#include "pictures/SmoothScale.h"
#include "sets/Picture.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#ifdef TIROLLA_JPEG_STRIPS
#include "pictures/JpegSplit.h"

#include <cstdio>

#include <jpeglib.h>
#endif

class PicturesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitRect_data();
    void fitRect();
    void drawPicFitted();
    void whiteBecomesTransparent();
    void decodesAtTheShownSize_data();
    void decodesAtTheShownSize();
    void exifTurnedPhotoFits();
    void photoPixelsAsQtReadsThem_data();
    void photoPixelsAsQtReadsThem();
    void photoCutAtRowsAsWhole_data();
    void photoCutAtRowsAsWhole();
    void damagedPhotoCut();
    void rowsBeginAroundStuffedBytes();
    void stripPngAsQtReadsIt_data();
    void stripPngAsQtReadsIt();
    void smoothScaleAsQt_data();
    void smoothScaleAsQt();
    void scaledAsTheStripsEnd_data();
    void scaledAsTheStripsEnd();
    void misnamedPicturesShow_data();
    void misnamedPicturesShow();
    void badPictures_data();
    void badPictures();
    void jpegCompleteness_data();
    void jpegCompleteness();
    void builtInImages();

private:
    QString file(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

// Rows that share a name overwrite each other's file in m_dir, so a path is good only until the
// next call with that name.
QString PicturesTest::file(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(m_dir.path()).filePath(name);
    writeFile(path, bytes);
    return path;
}

// f is the share of the canvas a picture may fill. The picture is shrunk to that area if need be,
// keeps its proportions and is centred: 1000 × 500 on 800 × 600 is scaled by 0.8 to 800 × 400,
// with 100 pixels free above and below.
void PicturesTest::fitRect_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("f");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("twice the canvas")
        << QSize(800, 600) << QSize(1600, 1200) << 1.0 << QRect(0, 0, 800, 600);
    QTest::newRow("never enlarged")
        << QSize(800, 600) << QSize(400, 300) << 1.0 << QRect(200, 150, 400, 300);
    QTest::newRow("wide") << QSize(800, 600) << QSize(1000, 500) << 1.0 << QRect(0, 100, 800, 400);
    // The margins are (800 - 333) / 2 = 233.5 and (600 - 333) / 2 = 133.5, and both lose their
    // half.
    QTest::newRow("halves truncated")
        << QSize(800, 600) << QSize(333, 333) << 1.0 << QRect(233, 133, 333, 333);
    QTest::newRow("tall") << QSize(800, 600) << QSize(300, 1200) << 1.0 << QRect(325, 0, 150, 600);
    // With f at 0.6 the area is 480 × 360. A 200 × 200 mark fits and keeps its size, while 1000 ×
    // 1000 shrinks to 360 × 360 at (220, 120).
    QTest::newRow("mark, capped") << QSize(800, 600) << QSize(200, 200) << 0.6
                                  << QRect(300, 200, 200, 200);
    QTest::newRow("mark, scaled") << QSize(800, 600) << QSize(1000, 1000) << 0.6
                                  << QRect(220, 120, 360, 360);
    // A picture without extent gives a null rectangle.
    QTest::newRow("no picture") << QSize(800, 600) << QSize(0, 0) << 1.0 << QRect();
}

void PicturesTest::fitRect()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, picture);
    QFETCH(double, f);
    QFETCH(QRect, expected);
    QCOMPARE(
        FitRect(canvas.width(), canvas.height(), picture.width(), picture.height(), f), expected);
}

// Should draw the whole picture into exactly the fitted rectangle.
void PicturesTest::drawPicFitted()
{
    QImage red(400, 300, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    // The second member is the size of the whole picture, which the fit goes by; here it equals
    // the image's own size.
    const Picture pic { red, red.size(), QString() };
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::blue);
    QPainter g(&canvas);
    DrawPicFitted(g, 800, 600, pic, 1.0);
    g.end();
    // 400 × 300 centred on 800 × 600 covers x from 200 to 599 and y from 150 to 449. The first two
    // points are its outermost corners, the other two lie one pixel diagonally outside, so a shift
    // or a growth by a single pixel fails.
    QCOMPARE(canvas.pixelColor(200, 150), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(599, 449), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(199, 149), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(600, 450), QColor(Qt::blue));
}

void PicturesTest::whiteBecomesTransparent()
{
    // RGB32 has no transparency, so an alpha of zero in the result can only come from loading.
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    // One step away from white in a single channel must stay opaque: only pure white is cleared.
    image.setPixelColor(10, 5, QColor(254, 255, 255));
    image.setPixelColor(20, 5, QColor(200, 0, 0));
    // PNG keeps exact colours. A JPEG would blur the single pixels into the white around them.
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("white.png"));
    QVERIFY(image.save(path));

    // Loaded without a box, as scaling would mix neighbouring pixels.
    const Picture pic = LoadPic(path);
    QVERIFY(!pic.isNull());
    QCOMPARE(pic.image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(pic.image.pixelColor(10, 5), QColor(254, 255, 255));
    QCOMPARE(pic.image.pixelColor(20, 5), QColor(200, 0, 0));
}

// The decoded size is the stored size fitted into the box and never enlarged: 1000 × 500 in 800 ×
// 600 gives 800 × 400, while 400 × 300 stays as it is.
void PicturesTest::decodesAtTheShownSize_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("large photo") << QSize(1600, 1200) << QSize(800, 600) << QSize(800, 600);
    QTest::newRow("wide photo") << QSize(1000, 500) << QSize(800, 600) << QSize(800, 400);
    QTest::newRow("small picture stays") << QSize(400, 300) << QSize(800, 600) << QSize(400, 300);
    QTest::newRow("no box, whole picture") << QSize(1000, 500) << QSize() << QSize(1000, 500);
}

void PicturesTest::decodesAtTheShownSize()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, box);
    QFETCH(QSize, decoded);
    const Picture pic = LoadPic(file(QStringLiteral("photo.jpg"), PictureFiles::jpeg(stored)), box);
    QCOMPARE(pic.image.size(), decoded);
    // The fit is computed from the whole picture all the same.
    QCOMPARE(pic.size, stored);
    // Showing the picture at its full stored size needs a new decode exactly when the first one
    // was reduced.
    QCOMPARE(
        NeedsLargerDecode(pic, QRect(0, 0, stored.width(), stored.height())), decoded != stored);
}

// Should stand a phone photo upright and fit it by its upright size.
void PicturesTest::exifTurnedPhotoFits()
{
    // Orientation 6 asks for a quarter turn clockwise, so the stored 800 × 600 stands upright as
    // 600 × 800. Fitted into 400 × 400 that is 300 × 400.
    const QByteArray photo
        = PictureFiles::withExifOrientation(PictureFiles::jpeg(QSize(800, 600)), 6);
    const Picture pic = LoadPic(file(QStringLiteral("phone.jpg"), photo), QSize(400, 400));
    QCOMPARE(pic.size, QSize(600, 800));
    QCOMPARE(pic.image.size(), QSize(300, 400));
    const QRect fit = FitRect(400, 400, pic.size.width(), pic.size.height(), 1.0);
    // The free width of 400 - 300 = 100 is split into 50 on either side.
    QCOMPARE(fit, QRect(50, 0, 300, 400));
    // The red band along the stored top edge now runs down the right side.
    QVERIFY(qRed(pic.image.pixel(295, 200)) > 200);
    // The middle of the top edge is where the band would be had the photo not been turned.
    QVERIFY(qRed(pic.image.pixel(150, 5)) < 100);
}

namespace {

// Premultiplied, with premultiplied white of any alpha made transparent.
QImage whiteSeeThrough(const QImage &read)
{
    QImage image = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (qRed(line[x]) == a && qGreen(line[x]) == a && qBlue(line[x]) == a)
                line[x] = 0;
        }
    }
    return image;
}

// What the room showed before it decoded photos itself: Qt's reader, scaled
// and turned by it, then premultiplied with white made transparent.
QImage asQtReadsIt(const QString &path, const QSize &box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? reader.size().transposed() : reader.size();
    if (!readsWhole(shown, box)) {
        const QSize fit
            = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0).size();
        reader.setScaledSize(turned ? fit.transposed() : fit);
    }
    return whiteSeeThrough(reader.read());
}

// The scale Qt's reader gives a PNG averages unpremultiplied colours, and so
// darkens soft edges a little; the room scales premultiplied, as Qt's
// smooth scale does.
QImage premultipliedScale(const QString &path, const QSize &box)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize fit = FitRect(box.width(), box.height(), image.width(), image.height(), 1.0).size();
    return whiteSeeThrough(image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// The largest difference of a colour or the alpha between a and b, over
// the pixels opaque in both (or over the others).
int largestDifference(const QImage &a, const QImage &b, bool opaque)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if ((qAlpha(p) == 255 && qAlpha(q) == 255) != opaque)
                continue;
            most = std::max({ most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return most;
}

} // namespace

void PicturesTest::photoPixelsAsQtReadsThem_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("progressive");
    // Boxes in the ratio of 1920 × 1080 and 3840 × 2160 to a 12 MP photo, so
    // that libjpeg's scaling takes 3/8 and 6/8 before the smooth scale.
    QTest::newRow("full HD") << QSize(960, 540) << 1 << false;
    QTest::newRow("4K") << QSize(1920, 1080) << 1 << false;
    QTest::newRow("an exact eighth") << QSize(1000, 1000) << 1 << false;
    QTest::newRow("a tiny box") << QSize(90, 60) << 1 << false;
    QTest::newRow("whole") << QSize() << 1 << false;
    QTest::newRow("progressive") << QSize(960, 540) << 1 << true;
    for (int orientation = 2; orientation <= 8; ++orientation)
        QTest::addRow("EXIF orientation %d", orientation)
            << QSize(960, 540) << orientation << false;
}

// The photo decoded in strips shows the very pixels Qt's reader gave.
void PicturesTest::photoPixelsAsQtReadsThem()
{
    QFETCH(QSize, box);
    QFETCH(int, orientation);
    QFETCH(bool, progressive);
    QImage photo = BenchPhotos::photo(3, QSize(2000, 1500));
    QPainter(&photo).fillRect(100, 100, 400, 300, Qt::white);
    QByteArray bytes;
    if (progressive) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(photo));
    } else {
        bytes = BenchPhotos::phoneJpeg(photo, orientation);
    }
    const QString path = file(QStringLiteral("strips.jpg"), bytes);
    const QImage expected = asQtReadsIt(path, box);
    const Picture pic = ReadPic(path, box);
    QCOMPARE(pic.image.size(), expected.size());
    QCOMPARE(pic.image.format(), expected.format());
    QVERIFY(pic.image == expected);
    // The white patch is see-through.
    if (orientation == 1)
        QCOMPARE(
            pic.image.pixelColor(pic.image.width() * 150 / 2000, pic.image.height() * 150 / 1500)
                .alpha(),
            0);
}

#ifdef TIROLLA_JPEG_STRIPS
namespace {

// A baseline JPEG of quality 90 written by libjpeg itself, the brightness
// sampled `across` by `down` times the colours.
QByteArray libjpegFile(const QImage &image, int across, int down)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.comp_info[0].h_samp_factor = across;
    info.comp_info[0].v_samp_factor = down;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto *row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

QByteArray qtJpeg(const QImage &image, bool optimized, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setOptimizedWrite(optimized);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

} // namespace
#endif

void PicturesTest::photoCutAtRowsAsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("eighth");
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("cut");
#ifdef TIROLLA_JPEG_STRIPS
    const QImage photo = BenchPhotos::photo(5, QSize(2000, 1500));
    const QByteArray phone = BenchPhotos::phoneJpeg(photo);
    QTest::newRow("4:2:0, 3/8, 6 parts") << phone << 3 << 6 << true;
    QTest::newRow("4:2:0, whole size, 12 parts") << phone << 8 << 12 << true;
    QTest::newRow("4:2:0, 1/8, 5 parts") << phone << 1 << 5 << true;
    QTest::newRow("4:2:0, 2 parts") << phone << 3 << 2 << true;
    // The last MCU row and column only partly in the picture.
    QTest::newRow("odd size") << BenchPhotos::phoneJpeg(BenchPhotos::photo(6, QSize(2001, 1499)))
                              << 3 << 7 << true;
    // Tables made for the picture: not every DC category has a code.
    QTest::newRow("optimized tables") << qtJpeg(photo, true, false) << 3 << 6 << true;
    QTest::newRow("4:2:2") << libjpegFile(photo, 2, 1) << 3 << 6 << true;
    QTest::newRow("4:4:4") << libjpegFile(photo, 1, 1) << 6 << 9 << true;
    QTest::newRow("progressive: not cut") << qtJpeg(photo, false, true) << 3 << 6 << false;
#else
    QSKIP("JPEG strips are not built here");
#endif
}

// Cut at MCU rows into strips decoded on their own, a photo has the very
// pixels libjpeg gives for the whole file.
void PicturesTest::photoCutAtRowsAsWhole()
{
#ifdef TIROLLA_JPEG_STRIPS
    QFETCH(QByteArray, bytes);
    QFETCH(int, eighth);
    QFETCH(int, parts);
    QFETCH(bool, cut);
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const QImage whole = PictureStrips::decodeJpegCut(data, bytes.size(), eighth, 1);
    const QImage strips = PictureStrips::decodeJpegCut(data, bytes.size(), eighth, parts);
    QVERIFY(!whole.isNull());
    QCOMPARE(!strips.isNull(), cut);
    if (cut)
        QVERIFY(strips == whole);
    // The strips' way or not, the reader's result is the same.
    QVERIFY(PictureStrips::decodeJpeg(data, bytes.size(), eighth) == whole);
#endif
}

// Bytes damaged within the scan: a picture of the file's size or none,
// never a fault (the sanitizer build runs this too).
void PicturesTest::damagedPhotoCut()
{
#ifdef TIROLLA_JPEG_STRIPS
    const QByteArray good = BenchPhotos::phoneJpeg(BenchPhotos::photo(7, QSize(1600, 1200)));
    const QImage whole = PictureStrips::decodeJpegCut(
        reinterpret_cast<const uchar *>(good.constData()), good.size(), 3, 1);
    for (const qsizetype at : { good.size() / 3, good.size() / 2, good.size() * 9 / 10 }) {
        for (const char value : { '\xFF', '\x00', '\x5A' }) {
            QByteArray bad = good;
            for (qsizetype i = at; i < at + 64; i += 7)
                bad[i] = value;
            const QImage image = PictureStrips::decodeJpegCut(
                reinterpret_cast<const uchar *>(bad.constData()), bad.size(), 3, 6);
            QVERIFY(image.isNull() || image.size() == whole.size());
        }
    }
#else
    QSKIP("JPEG strips are not built here");
#endif
}

// A scan made by hand so that an MCU row begins on a 0xFF byte, and the
// next one after its stuffed zero. Rows of one block: "00" is a block with
// no change of DC; the fifth changes it by 255 (the code 111111110 and the
// bits 11111111) and then ends ("0").
void PicturesTest::rowsBeginAroundStuffedBytes()
{
#ifdef TIROLLA_JPEG_STRIPS
    JpegSplit::Scan scan;
    scan.components = { JpegSplit::Component {} };
    JpegSplit::Huffman dc; // categories 0 to 8: the codes 0, 10, ..., 111111110
    for (uint8_t i = 0; i < 9; ++i) {
        dc.counts[i] = 1;
        dc.symbols.push_back(i);
    }
    JpegSplit::Huffman ac; // only the end of a block: 0
    ac.counts[0] = 1;
    ac.symbols = { 0x00 };
    scan.dc[0] = dc;
    scan.ac[0] = ac;
    scan.width = 8;
    scan.height = 8 * 12;
    // The start of the image; the bits 00000000 11111111 01111111 10000000
    // 00000000, with a zero stuffed after the 0xFF; the end of the image.
    const QByteArray file = QByteArray::fromHex("ffd800ff007f8000ffd9");
    scan.entropyStart = 2;
    const std::optional<JpegSplit::Split> split = JpegSplit::findRows(
        reinterpret_cast<const uchar *>(file.constData()), file.size(), scan, { 1, 4, 5, 11 }, 1);
    QVERIFY(split);
    QCOMPARE(split->rows.size(), size_t(4));
    struct Expected
    {
        qint64 bit;
        qint64 byte; // in the file
        int dc;
    };
    // Row 4 begins on the 0xFF, row 5 after its stuffed zero.
    const Expected expected[] = { { 2, 2, 0 }, { 8, 3, 0 }, { 26, 6, 255 }, { 38, 7, 255 } };
    for (size_t i = 0; i < std::size(expected); ++i) {
        QCOMPARE(split->rows[i].bit, expected[i].bit);
        QCOMPARE(split->rows[i].byte, expected[i].byte);
        QCOMPARE(split->rows[i].dc[0], expected[i].dc);
    }
#else
    QSKIP("JPEG strips are not built here");
#endif
}

namespace {

// A drawing like the sample sets': transparent around it, soft edges, a
// white patch (made see-through), a near-white one (kept) and a gradient of
// alpha; 300 rows, so its last strip is a short one.
QImage drawing()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x37, 0x47, 0x4f), 7));
    g.setBrush(QColor(0xe5, 0x39, 0x35));
    g.drawEllipse(QRectF(20.5, 30.5, 250, 230));
    g.fillRect(60, 100, 50, 40, Qt::white);
    g.fillRect(120, 100, 50, 40, QColor(243, 243, 243));
    QLinearGradient fade(0, 0, 400, 0);
    fade.setColorAt(0, QColor(30, 136, 229, 255));
    fade.setColorAt(1, QColor(30, 136, 229, 0));
    g.fillRect(0, 270, 400, 30, fade);
    g.end();
    return image;
}

// Chunk `type`'s data replaced (its CRC made right), or the bytes unchanged.
QByteArray withChunk(QByteArray png, const char *type, const QByteArray &data)
{
    const qsizetype at = png.indexOf(type) - 4;
    if (at < 4)
        return png;
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    QByteArray chunk = QByteArray(type, 4) + data;
    const quint32 crc = qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const uchar *>(chunk.constData()), uInt(chunk.size()))));
    const quint32 size = qToBigEndian(quint32(data.size()));
    chunk = QByteArray(reinterpret_cast<const char *>(&size), 4) + chunk
        + QByteArray(reinterpret_cast<const char *>(&crc), 4);
    return png.replace(at, 12 + length, chunk);
}

} // namespace

void PicturesTest::stripPngAsQtReadsIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("inStrips");
    const QByteArray png = SamplePicture::stripPng(drawing());
    QTest::newRow("whole") << png << QSize() << true;
    QTest::newRow("in a larger box") << png << QSize(800, 600) << true;
    QTest::newRow("scaled") << png << QSize(250, 250) << true;
    QTest::newRow("scaled very small") << png << QSize(17, 40) << true;
    // Broken or not laid out in strips: Qt's reader reads them as before.
    const QByteArray wrongRows = withChunk(png, "stRP", QByteArray("\0\0\0\x20", 4));
    QTest::newRow("strips of other rows") << wrongRows << QSize(250, 250) << false;
    QTest::newRow("with a gamma")
        << withChunk(png, "stRP", QByteArray("\0\0\0\x40", 4)).replace("stRP", "gAMA")
        << QSize(250, 250) << false;
    QTest::newRow("cut short") << png.left(png.size() * 2 / 3) << QSize(250, 250) << false;
    QTest::newRow("a CRC wrong") << png.left(png.size() - 20) + QByteArray(8, 'x') + png.right(12)
                                 << QSize() << false;
}

// The sample sets' pictures are PNG files in strips (lossless: Qt's reader
// shows the drawing). Read on several threads, they show Qt's reader's
// pixels whole, and scaled as Qt scales premultiplied pictures: where they
// are opaque, within a rounding of its PNG reader's scale; a broken one is
// left to Qt's reader.
void PicturesTest::stripPngAsQtReadsIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, box);
    QFETCH(bool, inStrips);
    const QString path = file(QStringLiteral("strips.png"), bytes);
    if (QTest::currentDataTag() == QLatin1String("whole"))
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), drawing());
    const QImage asBefore = asQtReadsIt(path, box);
    const Picture pic = ReadPic(path, box);
    QCOMPARE(pic.image.size(), asBefore.size());
    if (!inStrips || readsWhole(pic.size, box)) {
        QVERIFY(pic.image == asBefore);
        return;
    }
    QVERIFY(pic.image == premultipliedScale(path, box));
    // Where opaque, within a rounding of Qt 6.4's reader, which scales the
    // straight colours; 6.8's reader scales a PNG otherwise (up to 40 levels
    // off the smooth scale), so there only the smooth scale above holds.
    if (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))
        QVERIFY(largestDifference(pic.image, asBefore, true) <= 1);
}

void PicturesTest::smoothScaleAsQt_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<bool>("usable");
    // A photo's eighth for full HD, a sample picture for a small box.
    QTest::newRow("a little smaller") << QSize(375, 282) << QSize(360, 270) << true;
    QTest::newRow("to a fifth") << QSize(512, 512) << QSize(117, 100) << true;
    QTest::newRow("as wide") << QSize(300, 200) << QSize(300, 151) << true;
    QTest::newRow("as high") << QSize(300, 200) << QSize(97, 200) << true;
    QTest::newRow("to one pixel") << QSize(33, 17) << QSize(1, 1) << true;
    // Left to Qt.
    QTest::newRow("the same size") << QSize(64, 48) << QSize(64, 48) << false;
    QTest::newRow("wider") << QSize(64, 48) << QSize(80, 40) << false;
}

// Band by band, in bands of any height, the pixels of Qt's smooth scale,
// see-through and opaque white (the largest sums) included; rowsWithin
// names just the rows that read nothing outside a band.
void PicturesTest::smoothScaleAsQt()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, usable);
    QImage source
        = BenchPhotos::photo(5, from).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter g(&source);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(0, 0, from.width() / 3, from.height(), QColor(40, 200, 90, 77));
        g.fillRect(from.width() / 3, 0, from.width() / 3, from.height() / 2, Qt::white);
    }
    const SmoothScale scale(from, to);
    QCOMPARE(scale.usable(), usable);
    if (!usable)
        return;
    QImage bands(to, QImage::Format_ARGB32_Premultiplied);
    bands.fill(Qt::red);
    QRandomGenerator random(quint32(to.width()));
    for (int y = 0; y < to.height();) {
        const int end = std::min(to.height(), y + 1 + int(random.bounded(20)));
        scale.rows(
            source.constBits(), source.bytesPerLine(), bands.bits(), bands.bytesPerLine(), y, end);
        y = end;
    }
    QVERIFY(bands == source.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    for (int band = 0; band < from.height(); band += 7) {
        const int end = std::min(from.height(), band + 13);
        const auto [first, last] = scale.rowsWithin(band, end);
        for (int y = 0; y < to.height(); ++y) {
            const bool inside = scale.firstRow(y) >= band && scale.endRow(y) <= end;
            QCOMPARE(inside, y >= first && y < last);
        }
    }
}

void PicturesTest::scaledAsTheStripsEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("other"); // the same eighth as box
    QTest::addColumn<QString>("named");
    QImage photo = BenchPhotos::photo(4, QSize(1600, 1200));
    QPainter(&photo).fillRect(100, 100, 300, 200, Qt::white);
    const QByteArray jpeg = BenchPhotos::phoneJpeg(photo);
    const QByteArray png = SamplePicture::stripPng(drawing());
    for (const char *named : { "before the read", "after it", "and another box read", "never" }) {
        QTest::addRow("photo, the box named %s", named)
            << jpeg << QSize(800, 600) << QSize(800, 560) << QSize(720, 540)
            << QString::fromLatin1(named);
        QTest::addRow("sample picture, the box named %s", named)
            << png << QSize(360, 270) << QSize(300, 240) << QSize(200, 150)
            << QString::fromLatin1(named);
    }
}

// The opening read decodes before the layout names the canvas's box, and
// the strips that end after it is named scale their own rows. Whenever it
// is named, or when another box is read for, the picture is the one Qt's
// smooth scale gives for the box read for.
void PicturesTest::scaledAsTheStripsEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    QFETCH(QSize, box);
    QFETCH(QSize, other);
    QFETCH(QString, named);
    const bool isPng = bytes.startsWith("\x89PNG");
    const QString path
        = file(isPng ? QStringLiteral("early.png") : QStringLiteral("early.jpg"), bytes);
    auto toCome = std::make_shared<BoxToCome>();
    if (named.startsWith(u"before"))
        toCome->name(box);
    const std::shared_ptr<EarlyRead> early = readEarly(path, bound, toCome);
    if (named.startsWith(u"after") || named.startsWith(u"and another"))
        toCome->name(box);
    const QSize wanted = named.startsWith(u"and another") ? other : box;
    const Picture pic = readFor(early, wanted);
    const QImage expected = isPng ? premultipliedScale(path, wanted) : asQtReadsIt(path, wanted);
    QCOMPARE(pic.image.size(), expected.size());
    QVERIFY(pic.image == expected);
}

// Photo and picture have the same size, so every row expects 200 × 150 whichever format the name
// suggests.
void PicturesTest::misnamedPicturesShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray photo = PictureFiles::jpeg(QSize(400, 300));
    const QByteArray picture = PictureFiles::png(QSize(400, 300), Qt::darkGreen);
    QTest::newRow("photo named png") << "photo.png" << photo;
    QTest::newRow("picture named jpg") << "owl.jpg" << picture;
    QTest::newRow("photo named gif") << "photo.gif" << photo;
    QTest::newRow("suffix in capitals") << "photo.JPEG" << photo;
    QTest::newRow("unknown suffix") << "owl.picture" << picture;
    QTest::newRow("no suffix") << "owl" << picture;
}

// The reader goes by the suffix first, and by the contents when they differ.
void PicturesTest::misnamedPicturesShow()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const Picture pic = LoadPic(file(name, bytes), QSize(200, 200));
    QCOMPARE(pic.size, QSize(400, 300));
    QCOMPARE(pic.image.size(), QSize(200, 150));
}

void PicturesTest::badPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray photo = PictureFiles::jpeg(QSize(400, 300));
    QTest::newRow("empty file") << "empty.jpg" << QByteArray();
    QTest::newRow("random bytes") << "noise.jpg" << PictureFiles::randomBytes(5000);
    QTest::newRow("text named png") << "text.png" << QByteArray("not a picture\n");
    QTest::newRow("truncated jpeg") << "cut.jpg" << photo.left(photo.size() / 2);
    // A JPEG closes with a two-byte end marker. Without it the file counts as cut short, even
    // though all of the picture data is there.
    QTest::newRow("jpeg without its end") << "cut2.jpg" << photo.left(photo.size() - 2);
    QTest::newRow("jpeg header only") << "cut3.jpg" << photo.left(200);
    // 30000 × 30000 pixels at four bytes each would take 3.6 billion bytes; 16000 × 16000 would
    // still take 1,024,000,000. Such a claim has to fail instead of filling memory.
    QTest::newRow("jpeg claiming 30000 x 30000")
        << "huge.jpg" << PictureFiles::jpegClaiming(30000, 30000);
    QTest::newRow("png claiming 30000 x 30000")
        << "huge.png" << PictureFiles::pngHeaderClaiming(30000, 30000);
    QTest::newRow("png claiming 16000 x 16000")
        << "big.png" << PictureFiles::pngHeaderClaiming(16000, 16000);
    // An empty name tells the test to write nothing and to use a path that does not exist.
    QTest::newRow("missing file") << "" << QByteArray();
}

void PicturesTest::badPictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = name.isEmpty() ? QDir(m_dir.path()).filePath(QStringLiteral("gone.jpg"))
                                        : file(name, bytes);
    // Tried both whole and with a box, since a reduced decode may take another way through the
    // reader and must refuse the same files.
    QVERIFY(LoadPic(path).isNull());
    QVERIFY(LoadPic(path, QSize(800, 600)).isNull());
}

// Complete means that the end marker is reached by way of the file's structure, so bytes after it
// do no harm.
void PicturesTest::jpegCompleteness_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("complete");
    const QByteArray photo = PictureFiles::jpeg(QSize(200, 150));
    const QByteArray progressive = PictureFiles::jpeg(QSize(200, 150), Qt::darkGreen, true);
    QTest::newRow("whole") << photo << true;
    QTest::newRow("progressive") << progressive << true;
    QTest::newRow("with EXIF") << PictureFiles::withExifOrientation(photo, 6) << true;
    // Phones append a video after the picture's end.
    QTest::newRow("data after the end") << photo + PictureFiles::randomBytes(3000) << true;
    QTest::newRow("cut in the scan") << photo.left(photo.size() - 100) << false;
    // A progressive JPEG holds several scans, so the end of one scan is not yet the end of the
    // picture.
    QTest::newRow("progressive, cut") << progressive.left(progressive.size() * 2 / 3) << false;
    QTest::newRow("cut in a header") << photo.left(30) << false;
    QTest::newRow("not a jpeg") << PictureFiles::randomBytes(100) << false;
}

void PicturesTest::jpegCompleteness()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, complete);
    // The bytes are handed over as a pointer and a length, so no file is involved.
    QCOMPARE(
        JpegIsComplete(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()), complete);
}

void PicturesTest::builtInImages()
{
    const QString quitName = QStringLiteral("QuitButon.png");
    // Keeps the address of the returned reference, not a copy, because the last check compares
    // addresses.
    const Picture *quit = &BuiltInPic(quitName);
    QCOMPARE(quit->image.size(), QSize(56, 51));
    // (0, 50) is the lower left corner, row 50 being the last of 51.
    QCOMPARE(quit->image.pixelColor(0, 50).alpha(), 0);
    // Loading a second picture in between means that the address check at the end also covers the
    // first one staying in place when another is added.
    const Picture mark = BuiltInPic(QStringLiteral("BildWrong.png"));
    QVERIFY(!mark.isNull());
    QCOMPARE(mark.image.pixelColor(mark.image.width() / 2, 2).alpha(), 0);
    // Loaded once and kept.
    QCOMPARE(&BuiltInPic(quitName), quit);
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
