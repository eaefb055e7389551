// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool for the launchers' data:
//   baked utf8|utf16 <name> <out>  the library folder name, zero-padded to 512 bytes
//   pickle <out>                   the application image location, none yet (8 zero bytes)
//   icon <in.svg> <out.ico>        the program icon, drawn from our SVG
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>

namespace {

// Each run turns one command into one output file. main picks the command by its word and exact
// argument count, builds the whole content in memory as a QByteArray, and only then passes it to
// writeFile, so bad input leaves no half-built file. For the icon, iconFile draws the SVG anew for
// every entry of IconImages and encodes it as PNG, palette or true-colour data; the two bitmap
// encoders share bitmapHeader and andMask. The exit code is 0 on success, 1 when the work fails
// and 2 for wrong usage.
constexpr qsizetype BakedBytes = 512;

// One square picture of the icon, its side in pixels. At 256 the picture is stored as PNG, and
// bitsPerPixel then only fills the directory entry.
struct IconImage
{
    int size;
    int bitsPerPixel;
};

// The order the icon group lists them in: small palettes first, then true colour.
constexpr IconImage IconImages[]
    = { { 48, 8 }, { 32, 8 }, { 16, 8 }, { 256, 32 }, { 48, 32 }, { 32, 32 }, { 16, 32 } };

// Writes the low byte first on any build machine: 0x0102 goes out as 02 01.
void putU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void putU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Opening with WriteOnly empties an existing file, so no old bytes remain behind shorter new data.
// A short write counts as a failure too.
bool writeFile(const char *path, const QByteArray &data)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "launcher data: cannot write %s\n", path);
        return false;
    }
    return true;
}

// Returns exactly BakedBytes bytes, or an empty array when the name is too long, which main
// reports. The limit counts bytes, not characters: 511 bytes of UTF-8, or 510 bytes (255 units) of
// UTF-16.
QByteArray bakedName(const QString &name, bool utf16)
{
    QByteArray data;
    if (utf16) {
        // A character outside the basic plane is two QChars here, so it takes four bytes.
        for (QChar c : name)
            putU16(data, c.unicode());
    } else {
        data = name.toUtf8();
    }
    // Room for the terminator must stay.
    if (data.size() > BakedBytes - (utf16 ? 2 : 1))
        return {};
    // The zeros also end the string: a 20-byte name gets 492 of them.
    data.append(BakedBytes - data.size(), '\0');
    return data;
}

QImage render(QSvgRenderer &renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the drawing need not cover them all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// The AND mask: one bit a pixel, set where the picture is transparent;
// rows bottom-up, each padded to 4 bytes.
QByteArray andMask(const QImage &image)
{
    // Rounds the row up to whole 32-bit groups: 16 pixels take 4 bytes, 48 pixels take 8.
    const int stride = ((image.width() + 31) / 32) * 4;
    QByteArray mask;
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. The
            // limit of 128 must match paletteBitmap, or a pixel could be both coloured and masked.
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        mask += row;
    }
    return mask;
}

// The header of a bitmap inside an icon, with no BMP file header before it. imageBytes counts the
// colour rows and the mask, not the palette.
QByteArray bitmapHeader(int size, int bitsPerPixel, int imageBytes)
{
    QByteArray header;
    putU32(header, 40);
    putU32(header, quint32(size));
    putU32(header, quint32(size * 2)); // colour rows plus mask rows
    putU16(header, 1);
    putU16(header, quint16(bitsPerPixel));
    putU32(header, 0); // uncompressed
    putU32(header, quint32(imageBytes));
    putU32(header, 0);
    putU32(header, 0);
    putU32(header, bitsPerPixel == 8 ? 256 : 0);
    putU32(header, 0);
    return header;
}

QByteArray trueColourBitmap(const QImage &image)
{
    // Rows run bottom-up in blue, green, red, alpha order; at 4 bytes a pixel they need no
    // padding.
    QByteArray pixels;
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            pixels += char(qBlue(c));
            pixels += char(qGreen(c));
            pixels += char(qRed(c));
            pixels += char(qAlpha(c));
        }
    }
    const QByteArray mask = andMask(image);
    return bitmapHeader(image.width(), 32, int(pixels.size() + mask.size())) + pixels + mask;
}

QByteArray paletteBitmap(const QImage &image)
{
    // Opaque colours on black; transparency lives in the mask.
    QImage flat(image.size(), QImage::Format_RGB32);
    // Black under a set mask bit leaves the background as it is; another colour could show
    // through.
    flat.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) >= 128)
                flat.setPixel(x, y, qRgb(qRed(c), qGreen(c), qBlue(c)));
        }
    }
    // This dither mode maps each pixel by itself, without spreading the error to its neighbours.
    const QImage indexed = flat.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray palette;
    const QList<QRgb> colours = indexed.colorTable();
    // The header announces 256 entries, so a shorter table is filled up with black; otherwise
    // readers would look for the pixels in the wrong place.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        palette += char(qBlue(c));
        palette += char(qGreen(c));
        palette += char(qRed(c));
        palette += '\0';
    }
    // One byte a pixel, rounded up to 4 bytes a row; widths of 16, 32 and 48 need no padding.
    const int stride = (indexed.width() + 3) / 4 * 4;
    QByteArray pixels;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < indexed.width(); ++x)
            row[x] = char(indexed.pixelIndex(x, y));
        pixels += row;
    }
    const QByteArray mask = andMask(image);
    return bitmapHeader(image.width(), 8, int(pixels.size() + mask.size())) + palette + pixels
        + mask;
}

QByteArray pngImage(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The file is a 6-byte header, one 16-byte entry for each picture, then the picture data in the
// same order.
QByteArray iconFile(QSvgRenderer &renderer)
{
    constexpr int count = int(std::size(IconImages));
    QByteArray directory;
    putU16(directory, 0);
    putU16(directory, 1); // icon
    putU16(directory, count);
    QByteArray images;
    for (const IconImage &entry : IconImages) {
        const QImage image = render(renderer, entry.size);
        const QByteArray data = entry.size == 256 ? pngImage(image)
            : entry.bitsPerPixel == 8             ? paletteBitmap(image)
                                                  : trueColourBitmap(image);
        directory += char(entry.size % 256); // 256 is written as 0
        directory += char(entry.size % 256);
        directory += '\0'; // 0: 256 colours or more
        directory += '\0';
        putU16(directory, 1);
        putU16(directory, quint16(entry.bitsPerPixel));
        putU32(directory, quint32(data.size()));
        // The offset from the start of the file: 6 + 16 * 7 = 118 for the first picture. It must
        // be taken before the data is appended, while images.size() still counts only the earlier
        // pictures.
        putU32(directory, quint32(6 + 16 * count + images.size()));
        images += data;
    }
    return directory + images;
}

int usage()
{
    std::fprintf(stderr,
        "usage: launcher-data baked utf8|utf16 <name> <out>\n"
        "       launcher-data pickle <out>\n"
        "       launcher-data icon <in.svg> <out.ico>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing shapes into a QImage needs no application object or display.
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (command == "baked" && argc == 5) {
        const QByteArray encoding(argv[2]);
        const QByteArray data = bakedName(QString::fromUtf8(argv[3]), encoding == "utf16");
        // An unknown encoding has been treated as UTF-8 by now, so it must be refused here, before
        // anything is written.
        if (data.isEmpty() || (encoding != "utf8" && encoding != "utf16")) {
            std::fprintf(stderr, "launcher data: cannot bake the name %s\n", argv[3]);
            return 1;
        }
        return writeFile(argv[4], data) ? 0 : 1;
    }
    if (command == "pickle" && argc == 3)
        return writeFile(argv[2], QByteArray(8, '\0')) ? 0 : 1;
    if (command == "icon" && argc == 4) {
        QSvgRenderer renderer(QString::fromLocal8Bit(argv[2]));
        if (!renderer.isValid()) {
            std::fprintf(stderr, "launcher data: cannot read %s\n", argv[2]);
            return 1;
        }
        return writeFile(argv[3], iconFile(renderer)) ? 0 : 1;
    }
    return usage();
}
