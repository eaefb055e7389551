// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureRead.h"
#include "core/Platform.h"
#include "pictures/PictureStrips.h"
#include "pictures/SmoothScale.h"
#ifdef TIROLLA_PNG_STRIPS
#include "pictures/StripPng.h"
#endif

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <functional>
#include <variant>

void BoxToCome::name(const QSize &box)
{
    const std::lock_guard lock(m_lock);
    m_box = box;
}

std::optional<QSize> BoxToCome::box() const
{
    const std::lock_guard lock(m_lock);
    return m_box;
}

namespace PictureStrips {

// A decode's rows scaled as Qt's smooth scale scales them, band by band as
// its strips finish, on the strips' own threads, once the box it is shown in
// is known (from the read's start, or named while the strips run). Rows
// that read two bands, and bands finished before the box was named, are
// scaled when the decode is taken.
class RowsScaled
{
public:
    // The size the decode is scaled to for a box, if it serves that box.
    using SizeFor = std::function<std::optional<QSize>(const QSize &box)>;

    // With white made transparent in the rows scaled, if asked.
    RowsScaled(std::shared_ptr<const BoxToCome> box, SizeFor sizeFor, bool whiteTransparent)
        : m_box(std::move(box))
        , m_sizeFor(std::move(sizeFor))
        , m_white(whiteTransparent)
    { }

    bool whiteTransparent() const { return m_white; }

    void band(const QImage &pixels, int from, int to)
    {
        std::unique_lock lock(m_lock);
        aim(pixels.size());
        if (!m_scale)
            return;
        lock.unlock();
        // Made once, under the lock; not changed until the decode is taken.
        const auto [first, last] = m_scale->rowsWithin(from, to);
        scale(pixels, first, last);
    }

    // The decode scaled to `size`, its rows left scaled now; null when the
    // bands were scaled to no such size.
    QImage take(const QImage &pixels, const QSize &size)
    {
        const std::lock_guard lock(m_lock);
        aim(pixels.size());
        if (!m_scale || m_scale->to() != size || m_scale->from() != pixels.size())
            return {};
        std::vector<int> left;
        for (int y = 0; y < size.height(); ++y) {
            if (!m_done[size_t(y)])
                left.push_back(y);
        }
        PictureStrips::inParts(int(left.size()), 16, [&](int from, int to) {
            // Runs of rows at once: each reuses the sums of the row before.
            for (int i = from; i < to;) {
                int j = i + 1;
                while (j < to && left[size_t(j)] == left[size_t(j) - 1] + 1)
                    ++j;
                scale(pixels, left[size_t(i)], left[size_t(j) - 1] + 1);
                i = j;
            }
        });
        m_scale.reset();
        return std::exchange(m_out, {});
    }

private:
    // Under the lock: the scale, once the box is named.
    void aim(const QSize &source)
    {
        if (m_aimed || !m_box)
            return;
        const std::optional<QSize> box = m_box->box();
        if (!box)
            return;
        m_aimed = true;
        const std::optional<QSize> size = m_sizeFor(*box);
        if (!size)
            return;
        SmoothScale scale(source, *size);
        QImage out = scale.usable() ? QImage(*size, QImage::Format_ARGB32_Premultiplied) : QImage();
        if (out.isNull())
            return;
        m_out = std::move(out);
        m_lines = m_out.bits();
        m_stride = m_out.bytesPerLine();
        m_done.assign(size_t(size->height()), 0);
        m_scale.emplace(std::move(scale));
    }

    void scale(const QImage &pixels, int first, int last)
    {
        if (first >= last)
            return;
        Platform::prepareForWriting(m_lines + m_stride * first, m_stride * (last - first));
        m_scale->rows(pixels.constBits(), pixels.bytesPerLine(), m_lines, m_stride, first, last);
        if (m_white)
            PictureStrips::clearWhite(m_lines, m_stride, m_scale->to().width(), first, last);
        std::fill(m_done.begin() + first, m_done.begin() + last, char(1));
    }

    const std::shared_ptr<const BoxToCome> m_box;
    const SizeFor m_sizeFor;
    const bool m_white;
    std::mutex m_lock;
    bool m_aimed = false;
    std::optional<SmoothScale> m_scale;
    QImage m_out;
    uchar *m_lines = nullptr;
    qsizetype m_stride = 0;
    std::vector<char> m_done; // by row of the result; each written by one thread
};

// A picture decoded in strips but not yet fitted: the pixels of a colour
// JPEG at one of libjpeg's eighths (RGB32), or of a PNG in strips whole
// (premultiplied); null when the file turned out unreadable.
struct Decoded
{
    bool jpeg = false;
    QSize stored;
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
    int eighth = 8;
    QImage pixels;
    // Its rows scaled as they were decoded, where the box was known.
    std::shared_ptr<RowsScaled> rows;

    QSize shown() const
    {
        return turn & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
    }
    bool turned() const { return turn & QImageIOHandler::TransformationRotate90; }
};

} // namespace PictureStrips

using StripDecode = PictureStrips::Decoded;
using PictureStrips::RowsScaled;

namespace {
// A file's bytes, read into memory (nothing when it cannot be read). Not
// mapped: a file rewritten in the set meanwhile (a copy over it truncates it
// first) would end a mapped read with SIGBUS.
struct Loaded
{
    QByteArray bytes;
    const uchar *data = nullptr;
    qint64 size = 0;

    explicit Loaded(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const qint64 expected = file.size();
        if (expected > 0) {
            // Its fresh pages asked for at once: one fault at a time costs
            // more than the copy.
            bytes.resize(qsizetype(expected));
            Platform::prepareForWriting(bytes.constData(), bytes.size());
            const qint64 got = file.read(bytes.data(), expected);
            bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
        }
        // Grown or not a plain file: read to its end.
        if (file.bytesAvailable() > 0 || expected <= 0)
            bytes += file.readAll();
        size = bytes.size();
        data = size > 0 ? reinterpret_cast<const uchar *>(bytes.constData()) : nullptr;
    }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;

    // A photo's bytes are a few megabytes: kept while the start-up holds
    // releases.
    ~Loaded() { PictureStrips::letGo(std::move(bytes)); }
};

// Libjpeg fills a cut-short file with grey and reports success; a picture
// half grey is not what the set holds, so such a file counts as unreadable.
bool jpegFileIsComplete(const QString &path)
{
    const Loaded file(path);
    return file.data && JpegIsComplete(file.data, file.size);
}

// A reader left to find the format asks every image plugin whether it knows
// the file's suffix, and so loads them all. Named from the suffix, the reader
// takes the built-in handler or loads just the one plugin; only a file whose
// suffix does not match its contents goes through the whole probe.
void openNamedBySuffix(QImageReader &reader, const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(suffix);
        reader.setFileName(path);
        if (reader.canRead())
            return;
        reader.setAutoDetectImageFormat(true);
        reader.setFormat({});
    }
    reader.setFileName(path);
}

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// The size a picture shown at `shown` is decoded at for box (before its
// turn), or nothing when it is read whole.
std::optional<QSize> decodeSize(const QSize &shown, const QSize &box, bool turned)
{
    if (readsWhole(shown, box))
        return std::nullopt;
    const QRect fit = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0);
    const QSize scaled = fit.size().expandedTo(QSize(1, 1));
    return turned ? scaled.transposed() : scaled;
}

// Whether the file may be one the room decodes in strips: a colour JPEG, or
// a PNG whose layout chunk follows its header (the first bytes tell).
bool mayReadInStrips(const QString &path, const QByteArray &suffix)
{
#ifdef TIROLLA_JPEG_STRIPS
    if (isJpeg(suffix))
        return true;
#endif
#ifdef TIROLLA_PNG_STRIPS
    if (suffix == "png") {
        QFile file(path);
        const QByteArray head
            = file.open(QIODevice::ReadOnly) ? file.read(StripPng::HeadBytes) : QByteArray();
        return head.size() == StripPng::HeadBytes
            && head.endsWith(QByteArray::fromRawData(StripPng::Chunk, 4));
    }
#endif
    Q_UNUSED(path);
    Q_UNUSED(suffix);
    return false;
}

// Scaled to `scaled` (nothing: as decoded), turned upright and finished:
// the picture as Qt's reader would have given it for that size.
Picture fitted(StripDecode decode, const std::optional<QSize> &scaled, bool whiteTransparent,
    const QString &path)
{
    QImage image = std::move(decode.pixels);
    if (image.isNull())
        return Picture {};
    // Scaled as the strips ended, and finished with it.
    bool finished = false;
    if (scaled && image.size() != *scaled) {
        // A JPEG is opaque, so the same pixels. Where the strips did not
        // scale their rows, Qt spreads this scale over its threads.
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        QImage made = decode.rows && decode.rows->whiteTransparent() == whiteTransparent
            ? decode.rows->take(image, *scaled)
            : QImage();
        finished = !made.isNull();
        if (!finished)
            made = image.scaled(*scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        PictureStrips::letGo(std::exchange(image, std::move(made)));
    }
    image = PictureStrips::turned(image, decode.turn);
    if (!finished)
        PictureStrips::finish(image, whiteTransparent);
    return Picture { image, decode.shown(), path };
}

// What a strip read of path does for box: a picture to show (too big, cut
// short or unreadable: null), nothing when the box would scale it and
// scaling was not asked for, or, with `decodeOnly`, the decode for box.
// Nothing at all (the outer optional) for a file that is no such JPEG or
// PNG: Qt's reader reads it.
using StripRead = std::variant<Picture, std::monostate, StripDecode>;

// The size a decode is scaled to for box, where it serves that box: a
// photo's decode where the box asks for the same eighth.
std::optional<QSize> servedSize(const StripDecode &decode, const QSize &box)
{
    const std::optional<QSize> scaled
        = box.isValid() ? decodeSize(decode.shown(), box, decode.turned()) : std::nullopt;
#ifdef TIROLLA_JPEG_STRIPS
    if (scaled && decode.jpeg && PictureStrips::jpegEighth(decode.stored, *scaled) != decode.eighth)
        return std::nullopt;
#endif
    return scaled;
}

// `later`: the box the decode is shown in, where it is not `box` and not yet
// known (its rows are then scaled as soon as it is).
std::optional<StripRead> readInStrips(const QString &path, const QSize &box, bool whiteTransparent,
    Scaling scaling, bool decodeOnly, std::shared_ptr<const BoxToCome> later = {})
{
    // Any other file is Qt's reader's, and is not read here first.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!mayReadInStrips(path, suffix))
        return std::nullopt;
    const Loaded file(path);
    if (!file.data)
        return std::nullopt;
    StripDecode decode;
#ifdef TIROLLA_JPEG_STRIPS
    if (isJpeg(suffix)) {
        const std::optional<PictureStrips::JpegHeader> header
            = PictureStrips::jpegHeader(file.data, file.size);
        if (!header)
            return std::nullopt;
        decode.jpeg = true;
        decode.stored = header->stored;
        decode.turn = header->turn;
    }
#endif
#ifdef TIROLLA_PNG_STRIPS
    if (suffix == "png") {
        const std::optional<QSize> stored = PictureStrips::stripPngSize(file.data, file.size);
        if (!stored)
            return std::nullopt;
        decode.stored = *stored;
    }
#endif
    if (!decode.stored.isValid())
        return std::nullopt;
    if (qint64(decode.stored.width()) * decode.stored.height() > MaxPicturePixels)
        return Picture {};
    const std::optional<QSize> scaled
        = box.isValid() ? decodeSize(decode.shown(), box, decode.turned()) : std::nullopt;
    if (scaled && scaling == Scaling::NoneOrSkip && !decodeOnly)
        return std::monostate {};
#ifdef TIROLLA_JPEG_STRIPS
    if (decode.jpeg)
        decode.eighth = PictureStrips::jpegEighth(decode.stored, scaled.value_or(QSize()));
#endif
    if (!later && scaled && !decodeOnly) {
        auto known = std::make_shared<BoxToCome>();
        known->name(box);
        later = std::move(known);
    }
    PictureStrips::BandDone bandDone;
    if (later) {
        decode.rows = std::make_shared<RowsScaled>(
            later, [shape = decode](const QSize &shown) { return servedSize(shape, shown); },
            whiteTransparent);
        bandDone = [rows = decode.rows](const QImage &pixels, int from, int to) {
            rows->band(pixels, from, to);
        };
    }
#ifdef TIROLLA_JPEG_STRIPS
    if (decode.jpeg) {
        // Checked beside the decode, which a cut-short file only wastes.
        QFuture<bool> complete
            = QtConcurrent::run([&file] { return JpegIsComplete(file.data, file.size); });
        decode.pixels = PictureStrips::decodeJpeg(file.data, file.size, decode.eighth, bandDone);
        if (!complete.result() || decode.pixels.isNull())
            return Picture {};
    }
#endif
#ifdef TIROLLA_PNG_STRIPS
    if (!decode.jpeg) {
        decode.pixels = PictureStrips::decodeStripPng(file.data, file.size, bandDone);
        if (decode.pixels.isNull())
            return std::nullopt; // broken: as Qt's reader reads it
    }
#endif
    if (decodeOnly && scaled)
        return decode;
    return fitted(std::move(decode), scaled, whiteTransparent, path);
}

// The length field of a marker segment at p (just after the marker), or -1.
qint64 segmentLength(const uchar *p, const uchar *end)
{
    if (end - p < 2)
        return -1;
    const qint64 length = (qint64(p[0]) << 8) | p[1];
    return length < 2 || length > end - p ? -1 : length;
}

} // namespace

bool readsWhole(const QSize &shown, const QSize &box)
{
    if (!box.isValid())
        return true;
    const QRect fit = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0);
    return fit.width() >= shown.width() && fit.height() >= shown.height();
}

std::optional<Picture> readPicture(
    const QString &path, const QSize &box, bool whiteTransparent, Scaling scaling)
{
    if (std::optional<StripRead> read = readInStrips(path, box, whiteTransparent, scaling, false)) {
        if (Picture *pic = std::get_if<Picture>(&*read))
            return std::move(*pic);
        return std::nullopt;
    }
    QImageReader reader;
    openNamedBySuffix(reader, path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > MaxPicturePixels)
        return Picture {};
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? stored.transposed() : stored;
    // The reader scales before it turns the picture upright.
    if (const auto scaled = stored.isValid() ? decodeSize(shown, box, turned) : std::nullopt) {
        if (scaling == Scaling::NoneOrSkip)
            return std::nullopt;
        reader.setScaledSize(*scaled);
    }
    if (isJpeg(reader.format()) && !jpegFileIsComplete(path))
        return Picture {};
    QImage image = reader.read();
    if (image.isNull())
        return Picture {};
    PictureStrips::finish(image, whiteTransparent);
    return Picture { image, stored.isValid() ? shown : image.size(), path };
}

Picture readPicture(const QString &path, const QSize &box, bool whiteTransparent)
{
    return *readPicture(path, box, whiteTransparent, Scaling::ToBox);
}

bool JpegIsComplete(const uchar *data, qint64 size)
{
    const uchar *p = data;
    const uchar *end = data + size;
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    p += 2;
    bool inScan = false;
    while (p < end) {
        if (inScan) {
            // Entropy-coded data: FF is followed by 00 (a stuffed byte),
            // D0..D7 (restart) or FF (fill) unless a marker begins.
            p = static_cast<const uchar *>(std::memchr(p, 0xFF, end - p));
            if (!p || end - p < 2)
                return false;
            const uchar next = p[1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                p += next == 0xFF ? 1 : 2;
                continue;
            }
            inScan = false;
            continue;
        }
        if (end - p < 2 || p[0] != 0xFF)
            return false;
        while (end - p > 2 && p[1] == 0xFF)
            ++p; // fill bytes before a marker
        const uchar marker = p[1];
        p += 2;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        const qint64 length = segmentLength(p, end);
        if (length < 0)
            return false;
        p += length;
        inScan = marker == 0xDA;
    }
    return false;
}

struct EarlyRead
{
    QString path;
    std::optional<Picture> picture;
    std::optional<StripDecode> decode;
};

std::shared_ptr<EarlyRead> readEarly(
    const QString &path, const QSize &bound, std::shared_ptr<const BoxToCome> box)
{
    auto early = std::make_shared<EarlyRead>();
    early->path = path;
    if (std::optional<StripRead> read
        = readInStrips(path, bound, true, Scaling::NoneOrSkip, true, std::move(box))) {
        if (Picture *pic = std::get_if<Picture>(&*read))
            early->picture = std::move(*pic);
        else if (StripDecode *decode = std::get_if<StripDecode>(&*read))
            early->decode = std::move(*decode);
        return early;
    }
    early->picture = readPicture(path, bound, true, Scaling::NoneOrSkip);
    return early;
}

Picture readFor(const std::shared_ptr<EarlyRead> &early, const QSize &box)
{
    if (const std::optional<Picture> &pic = early->picture;
        pic && (pic->isNull() || readsWhole(pic->size, box)))
        return *pic;
    if (early->decode) {
        StripDecode &decode = *early->decode;
        if (const std::optional<QSize> scaled = servedSize(decode, box))
            return fitted(std::exchange(decode, {}), scaled, true, early->path);
    }
    return readPicture(early->path, box);
}
