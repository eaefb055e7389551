// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureStrips.h"
#include "core/Platform.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <vector>

#ifdef TIROLLA_JPEG_STRIPS
#include "pictures/JpegSplit.h"

#include <jpeglib.h>
#endif
#ifdef TIROLLA_PNG_STRIPS
#include "pictures/StripPng.h"

#include <QtEndian>

#include <zlib.h>
#endif

namespace PictureStrips {

namespace {

// Parts beyond this gain little and cost a thread each.
constexpr int MostParts = 6;
// A JPEG cut at MCU rows: every part decodes less of the file. Below four
// parts, finding the cuts costs more than the strips then skip.
constexpr int MostCutParts = 10;
constexpr int LeastCutParts = 4;
// A JPEG strip's entropy decoding still runs from the file's start, so past
// three parts the first one hardly gets shorter where the rest of decoding
// is cheap (at half size or less); at larger sizes six still gain.
constexpr int MostJpegParts = 3;
// Rows whose fresh pages a strip asks for at once, ahead of decoding them:
// on a virtual machine one fault at a time costs a third of the decoding.
// Not all of a strip at once: the call holds the process's memory map,
// and the other strips' threads wait to start meanwhile.
constexpr int RowsPrepared = 64;

int partsFor(int count, int least, int most = MostParts)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::clamp(count / std::max(least, 1), 1, std::min(cores, most));
}

// The strips' own threads: not the store's, whose threads may all be busy
// reading ahead while the first picture waits.
QThreadPool &stripPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(MostCutParts - 1);
        // Its threads end with the application, not after it, while the
        // process tears down (a leak check then stops every thread left).
        qAddPostRoutine([] { stripPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

void runParts(const std::vector<int> &bounds, const std::function<void(int, int)> &pass)
{
    std::vector<QFuture<void>> others;
    for (size_t i = 2; i < bounds.size(); ++i)
        others.push_back(QtConcurrent::run(
            &stripPool(), [&pass, from = bounds[i - 1], to = bounds[i]] { pass(from, to); }));
    pass(bounds[0], bounds[1]);
    // A part not started yet runs on this thread instead.
    for (QFuture<void> &other : others)
        other.waitForFinished();
}

} // namespace

void makePools()
{
    stripPool();
    QThreadPool::globalInstance();
}

void startThreads()
{
    // Each task waits until all have started, so each gets a thread of its
    // own; the caller does not wait.
    const auto fill = [](QThreadPool &pool, int wanted) {
        // Never more than the pool has free (the font configuration's read
        // may hold one), or the others would wait for a task to end.
        const int threads = std::min(wanted, pool.maxThreadCount() - pool.activeThreadCount());
        if (threads < 1)
            return;
        auto started = std::make_shared<std::latch>(threads);
        for (int i = 0; i < threads; ++i)
            pool.start([started] { started->arrive_and_wait(); });
    };
    fill(stripPool(), std::min(MostCutParts, QThread::idealThreadCount()) - 1);
    fill(*QThreadPool::globalInstance(), std::max(1, QThread::idealThreadCount() - 1));
}

void atOnce(int count, const std::function<void(int)> &task)
{
    std::vector<int> bounds;
    for (int k = 0; k <= count; ++k)
        bounds.push_back(k);
    runParts(bounds, [&task](int k, int) { task(k); });
}

void inParts(int count, int least, const std::function<void(int, int)> &pass)
{
    const int parts = partsFor(count, least);
    std::vector<int> bounds;
    for (int k = 0; k <= parts; ++k)
        bounds.push_back(int(qint64(count) * k / parts));
    runParts(bounds, pass);
}

namespace {
std::mutex heldLock;
bool holding = false;
// Each holds what is let go of in its captures.
std::vector<std::function<void()>> held;

void keepOrDrop(std::function<void()> keep)
{
    const std::lock_guard lock(heldLock);
    if (holding)
        held.push_back(std::move(keep));
}
} // namespace

void letGo(QImage &&image)
{
    if (!image.isNull())
        keepOrDrop([image = std::move(image)] {});
}

void letGo(QByteArray &&bytes)
{
    if (!bytes.isEmpty())
        keepOrDrop([bytes = std::move(bytes)] {});
}

void holdReleases(bool on)
{
    std::vector<std::function<void()>> kept;
    {
        const std::lock_guard lock(heldLock);
        holding = on;
        if (!on)
            kept.swap(held);
    }
    // Unmapping them holds the memory map: not on the caller's thread.
    if (!kept.empty())
        stripPool().start([kept = std::move(kept)]() mutable { kept.clear(); });
}

void clearWhite(uchar *lines, qsizetype stride, int width, int from, int to)
{
    for (int y = from; y < to; ++y) {
        auto *line = reinterpret_cast<quint32 *>(lines + stride * y);
        for (int x = 0; x < width; ++x) {
            // Premultiplied white: every colour equals the alpha.
            const quint32 p = line[x];
            line[x] = p == (p >> 24) * 0x01010101u ? 0 : p;
        }
    }
}

void finish(QImage &image, bool whiteTransparent)
{
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied); // alpha is 0xff already
    else
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (!whiteTransparent || image.isNull())
        return;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int width = image.width();
    inParts(image.height(), 128,
        [bits, stride, width](int from, int to) { clearWhite(bits, stride, width, from, to); });
}

QImage turned(const QImage &image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationNone)
        return image;
    QImage result = image.mirrored(
        turn & QImageIOHandler::TransformationMirror, turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        result = result.transformed(QTransform().rotate(90));
    return result;
}

#ifdef TIROLLA_JPEG_STRIPS

namespace {

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->back, 1);
}

// Warnings (a corrupt segment filled in) are not shown; a file cut short is
// refused before decoding.
void jpegQuiet(j_common_ptr) { }

quint32 exifNumber(const uchar *p, int bytes, bool bigEndian)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(p[bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    return value;
}

// The orientation tag of the first image's EXIF entries, or 1.
int exifOrientation(const uchar *p, quint32 size)
{
    if (size < 14 || std::memcmp(p, "Exif\0\0", 6) != 0)
        return 1;
    const uchar *tiff = p + 6;
    const quint32 length = size - 6;
    const bool big = tiff[0] == 'M';
    if (!(tiff[0] == tiff[1] && (big || tiff[0] == 'I')) || exifNumber(tiff + 2, 2, big) != 42)
        return 1;
    const quint32 ifd = exifNumber(tiff + 4, 4, big);
    if (ifd > length - 2)
        return 1;
    const quint32 entries = exifNumber(tiff + ifd, 2, big);
    for (quint32 i = 0; i < entries; ++i) {
        const quint32 at = ifd + 2 + 12 * i;
        if (length < 12 || at > length - 12)
            return 1;
        if (exifNumber(tiff + at, 2, big) == 0x0112 && exifNumber(tiff + at + 2, 2, big) == 3)
            return int(exifNumber(tiff + at + 8, 2, big));
    }
    return 1;
}

QImageIOHandler::Transformations turnOf(int orientation)
{
    using H = QImageIOHandler;
    // By EXIF orientation, 1 to 8.
    static const H::Transformation turns[] = { H::TransformationNone, H::TransformationNone,
        H::TransformationMirror, H::TransformationRotate180, H::TransformationFlip,
        H::TransformationFlipAndRotate90, H::TransformationRotate90,
        H::TransformationMirrorAndRotate90, H::TransformationRotate270 };
    return orientation >= 1 && orientation <= 8 ? turns[orientation] : H::TransformationNone;
}

// The bytes a decoder reads: a file in memory, or a strip's own first
// bytes and then a run of the file's (pictures/JpegSplit.h).
using Spans = std::array<std::pair<const uchar *, size_t>, 2>;

struct SpanSource
{
    jpeg_source_mgr manager; // first: libjpeg hands back a pointer to it
    Spans spans;
    size_t next;
};

void spanStart(j_decompress_ptr) { }
void spanEnd(j_decompress_ptr) { }

boolean spanFill(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<SpanSource *>(info->src);
    while (source->next < source->spans.size() && source->spans[source->next].second == 0)
        ++source->next;
    if (source->next < source->spans.size()) {
        source->manager.next_input_byte = source->spans[source->next].first;
        source->manager.bytes_in_buffer = source->spans[source->next].second;
        ++source->next;
        return TRUE;
    }
    // Past the end, as libjpeg's own memory source: an end marker.
    static const JOCTET end[2] = { 0xFF, JPEG_EOI };
    source->manager.next_input_byte = end;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void spanSkip(j_decompress_ptr info, long bytes)
{
    jpeg_source_mgr *source = info->src;
    if (bytes <= 0)
        return;
    while (bytes > long(source->bytes_in_buffer)) {
        bytes -= long(source->bytes_in_buffer);
        spanFill(info);
    }
    source->next_input_byte += bytes;
    source->bytes_in_buffer -= size_t(bytes);
}

// One decoder over bytes in memory. Plain data and a jump buffer only:
// libjpeg leaves through longjmp, past no destructor, to a setjmp in the
// function that calls it.
struct Jpeg
{
    jpeg_decompress_struct info;
    JpegError error;
    SpanSource source;
};

// Opens a decoder on the file, reads its header and runs body(info) in a
// frame where libjpeg's errors land: false on an error or when body says so.
// Body holds nothing with a destructor across a call into libjpeg.
template<typename Body> bool withJpeg(const Spans &spans, bool markers, Body body)
{
    Jpeg j {};
    j.info.err = jpeg_std_error(&j.error.manager);
    j.error.manager.error_exit = jpegFailed;
    j.error.manager.output_message = jpegQuiet;
    if (setjmp(j.error.back)) {
        jpeg_destroy_decompress(&j.info);
        return false;
    }
    jpeg_create_decompress(&j.info);
    j.source.manager.init_source = spanStart;
    j.source.manager.fill_input_buffer = spanFill;
    j.source.manager.skip_input_data = spanSkip;
    j.source.manager.resync_to_restart = jpeg_resync_to_restart;
    j.source.manager.term_source = spanEnd;
    j.source.spans = spans;
    j.info.src = &j.source.manager;
    if (markers)
        jpeg_save_markers(&j.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&j.info, TRUE);
    const bool ok = body(j.info);
    jpeg_destroy_decompress(&j.info);
    return ok;
}

Spans wholeFile(const uchar *data, qint64 size)
{
    return { { { data, size_t(size) }, { nullptr, 0 } } };
}

template<typename Body> bool withJpeg(const uchar *data, qint64 size, bool markers, Body body)
{
    return withJpeg(wholeFile(data, size), markers, body);
}

// Rows [from, to) of the output at scale num/8 into lines, each `shift`
// rows further down; false on an error.
bool decodeRows(
    const Spans &spans, int num, uchar *lines, qsizetype stride, int from, int to, int shift = 0)
{
    return withJpeg(spans, false, [=](jpeg_decompress_struct &info) {
        info.scale_num = unsigned(num);
        info.scale_denom = 8;
        info.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        if (from > 0)
            jpeg_skip_scanlines(&info, JDIMENSION(from));
        while (int(info.output_scanline) < to) {
            const int y = int(info.output_scanline);
            uchar *line = lines + stride * (y + shift);
            if ((y - from) % RowsPrepared == 0)
                Platform::prepareForWriting(line, stride * std::min(RowsPrepared, to - y));
            JSAMPROW row = line;
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                return false;
        }
        return true;
    });
}

bool decodeRows(
    const uchar *data, qint64 size, int num, uchar *lines, qsizetype stride, int from, int to)
{
    return decodeRows(wholeFile(data, size), num, lines, stride, from, to);
}

// Where each part's strip starts, so that all end together: a strip further
// down first decodes the entropy of every row above it (about `skipped` of
// a decoded row's cost), so the lower strips are shorter.
std::vector<int> jpegBounds(int rows, int parts, double skipped, int unit)
{
    const double first = rows * skipped / (1 - std::pow(1 - skipped, parts));
    std::vector<int> bounds { 0 };
    double start = 0;
    for (int k = 1; k < parts; ++k) {
        start += first - skipped * start;
        const int at = int(std::lround(start / unit)) * unit;
        if (at > bounds.back() && at < rows)
            bounds.push_back(at);
    }
    bounds.push_back(rows);
    return bounds;
}

} // namespace

std::optional<JpegHeader> jpegHeader(const uchar *data, qint64 size)
{
    std::optional<JpegHeader> header;
    withJpeg(data, size, true, [&header](jpeg_decompress_struct &info) {
        if (info.jpeg_color_space != JCS_YCbCr || info.num_components != 3)
            return false;
        header = JpegHeader { QSize(int(info.image_width), int(info.image_height)) };
        for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
            if (m->marker == JPEG_APP0 + 1) {
                header->turn = turnOf(exifOrientation(m->data, m->data_length));
                break;
            }
        }
        return true;
    });
    return header;
}

namespace {

// The scan of a baseline colour JPEG that the strips can cut: one
// interleaved scan, Huffman coded, no restart markers. Read right after the
// header, where the entropy-coded data begins.
std::optional<JpegSplit::Scan> cuttableScan(const jpeg_decompress_struct &info, const uchar *data)
{
    if (info.progressive_mode || info.arith_code || info.restart_interval != 0
        || info.data_precision != 8 || info.comps_in_scan != info.num_components
        || info.comps_in_scan < 1 || info.comps_in_scan > 4)
        return std::nullopt;
    JpegSplit::Scan s;
    const auto table = [](const JHUFF_TBL *t) {
        std::optional<JpegSplit::Huffman> h;
        if (!t)
            return h;
        h.emplace();
        size_t total = 0;
        for (size_t len = 1; len <= 16; ++len) {
            h->counts[len - 1] = t->bits[len];
            total += t->bits[len];
        }
        h->symbols.assign(t->huffval, t->huffval + std::min<size_t>(total, 256));
        return h;
    };
    for (size_t i = 0; i < 4; ++i) {
        s.dc[i] = table(info.dc_huff_tbl_ptrs[i]);
        s.ac[i] = table(info.ac_huff_tbl_ptrs[i]);
    }
    for (int i = 0; i < info.comps_in_scan; ++i) {
        const jpeg_component_info *c = info.cur_comp_info[i];
        s.components.push_back({ c->h_samp_factor, c->v_samp_factor, c->dc_tbl_no, c->ac_tbl_no });
    }
    s.width = int(info.image_width);
    s.height = int(info.image_height);
    s.entropyStart = info.src->next_input_byte - data;
    return s;
}

struct JpegScale
{
    QSize out;
    int mcuRows = 16;
    bool progressive = false;
    // Where the strips may cut it; nothing when they may not.
    std::optional<JpegSplit::Scan> scan;
};

// The output's size at that eighth and the file's scan, from one read of
// its header.
std::optional<JpegScale> jpegScale(const uchar *data, qint64 size, int eighth)
{
    JpegScale scale;
    const bool read
        = withJpeg(data, size, false, [&scale, data, eighth](jpeg_decompress_struct &info) {
              scale.scan = cuttableScan(info, data);
              info.scale_num = unsigned(eighth);
              info.scale_denom = 8;
              jpeg_calc_output_dimensions(&info);
              scale.out = QSize(int(info.output_width), int(info.output_height));
              scale.mcuRows = std::max(1, info.max_v_samp_factor * DCTSIZE * eighth / 8);
              scale.progressive = jpeg_has_multiple_scans(&info);
              return true;
          });
    return read ? std::optional(std::move(scale)) : std::nullopt;
}

// Decodes in strips cut at MCU rows, each from a file of its own; false
// when the file cannot be cut or a strip fails (the caller then decodes
// every row again). Each strip's rows are told done as it ends.
bool decodeCut(const uchar *data, qint64 size, int eighth, const JpegScale &scale, int parts,
    uchar *lines, qsizetype stride, const std::function<void(int, int)> &done = {})
{
    const std::optional<JpegSplit::Scan> &scan = scale.scan;
    if (!scan || parts < 2 || scan->mcuRows() < 2 * parts)
        return false;
    const int rows = scan->mcuRows();
    const int out = scale.mcuRows; // output rows of an MCU row
    // Each strip's own MCU rows, and one above and one below them for
    // the upsampling of its colours at its edges.
    std::vector<int> starts;
    for (int k = 0; k <= parts; ++k)
        starts.push_back(rows * k / parts);
    std::vector<int> wanted;
    for (int k = 1; k < parts; ++k) {
        wanted.push_back(starts[size_t(k)] - 1);
        if (starts[size_t(k) + 1] + 1 < rows)
            wanted.push_back(starts[size_t(k) + 1] + 1);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::optional<JpegSplit::Split> split
        = JpegSplit::findRows(data, size, *scan, wanted, parts);
    if (!split)
        return false;
    const auto rowAt = [&](int row) {
        return split
            ->rows[size_t(std::lower_bound(wanted.begin(), wanted.end(), row) - wanted.begin())];
    };
    std::atomic<bool> failed { false };
    const int height = scale.out.height();
    atOnce(parts, [&](int k) {
        const int first = starts[size_t(k)];
        const int last = starts[size_t(k) + 1];
        const int to = std::min(last * out, height);
        if (k == 0) {
            if (!decodeRows(data, size, eighth, lines, stride, 0, to))
                failed = true;
            else if (done)
                done(0, to);
            return;
        }
        const int below = std::min(last + 1, rows);
        const JpegSplit::StripFile file = JpegSplit::stripFile(data, size, *scan, *split, first - 1,
            rowAt(first - 1), below, below < rows ? std::optional(rowAt(below)) : std::nullopt);
        const Spans spans {
            { { reinterpret_cast<const uchar *>(file.head.constData()), size_t(file.head.size()) },
                { file.body, size_t(file.bodySize) } }
        };
        // Its rows: the one that sets the predictors, the one above, then its own.
        if (file.head.isEmpty()
            || !decodeRows(spans, eighth, lines, stride, 2 * out, 2 * out + to - first * out,
                (first - 2) * out))
            failed = true;
        else if (done)
            done(first * out, to);
    });
    return !failed;
}

} // namespace

int jpegEighth(const QSize &stored, const QSize &atLeast)
{
    // libjpeg's output at n/8 is the size times n/8, rounded up.
    const auto at = [](int side, int n) {
        return int((qint64(side) * n + 7) / 8);
    };
    for (int n = 1; atLeast.isValid() && n < 8; ++n) {
        if (at(stored.width(), n) >= atLeast.width() && at(stored.height(), n) >= atLeast.height())
            return n;
    }
    return 8;
}

namespace {

// The output image at that eighth, or nothing for a file libjpeg cannot read.
std::optional<std::pair<JpegScale, QImage>> jpegOutput(const uchar *data, qint64 size, int eighth)
{
    std::optional<JpegScale> scale = jpegScale(data, size, eighth);
    if (!scale)
        return std::nullopt;
    QImage image(scale->out, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    return std::pair(std::move(*scale), image);
}

} // namespace

QImage decodeJpeg(const uchar *data, qint64 size, int eighth, const BandDone &done)
{
    std::optional<std::pair<JpegScale, QImage>> output = jpegOutput(data, size, eighth);
    if (!output)
        return {};
    auto &[scale, image] = *output;
    uchar *lines = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QImage &pixels = image;
    const auto band = [&done, &pixels](int from, int to) {
        if (done)
            done(pixels, from, to);
    };
    if (!scale.progressive) {
        const int parts = partsFor(scale.out.height(), 4 * scale.mcuRows, MostCutParts);
        if (parts >= LeastCutParts
            && decodeCut(data, size, eighth, scale, parts, lines, stride, band))
            return image;
    }
    // Measured on a 12 MP photo: skipping a row costs 0.44 of decoding it at
    // full size, 0.38 at 6/8 and 0.65-0.7 at half size or less (where the
    // scaled transform is cheap).
    const double skipped = eighth == 8 ? 0.44 : eighth > 4 ? 0.38 : 0.68;
    // A progressive file's strips would each decode every scan of the whole
    // picture first: one part.
    const int parts = scale.progressive ? 1
                                        : std::min(eighth > 4 ? MostParts : MostJpegParts,
                                            partsFor(scale.out.height(), 4 * scale.mcuRows));
    const std::vector<int> bounds = jpegBounds(scale.out.height(), parts, skipped, scale.mcuRows);
    std::atomic<bool> failed { false };
    runParts(bounds, [&](int from, int to) {
        if (!decodeRows(data, size, eighth, lines, stride, from, to))
            failed = true;
        else
            band(from, to);
    });
    return failed ? QImage() : image;
}

QImage decodeJpegCut(const uchar *data, qint64 size, int eighth, int parts)
{
    std::optional<std::pair<JpegScale, QImage>> output = jpegOutput(data, size, eighth);
    if (!output)
        return {};
    auto &[scale, image] = *output;
    const bool decoded = parts > 1
        ? !scale.progressive
            && decodeCut(data, size, eighth, scale, parts, image.bits(), image.bytesPerLine())
        : decodeRows(data, size, eighth, image.bits(), image.bytesPerLine(), 0, image.height());
    return decoded ? image : QImage();
}

#endif // TIROLLA_JPEG_STRIPS

#ifdef TIROLLA_PNG_STRIPS

namespace {

struct StripLayout
{
    QSize size;
    int rows = 0;
    std::vector<std::pair<const uchar *, quint32>> strips;
};

quint32 bigEndian(const uchar *p)
{
    return qFromBigEndian<quint32>(p);
}

// Every chunk whole and sound (its CRC), the header and the strips as
// StripPng.h lays them out, and nothing Qt's reader would apply to the
// colours (gamma, chromaticities, a colour profile, an EXIF turn).
std::optional<StripLayout> stripLayout(const uchar *data, qint64 size)
{
    static const uchar signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (size < 8 || std::memcmp(data, signature, 8) != 0)
        return std::nullopt;
    StripLayout layout;
    bool ended = false;
    for (qint64 at = 8; !ended;) {
        if (size - at < 12)
            return std::nullopt;
        const quint32 length = bigEndian(data + at);
        if (length > quint32(size - at - 12))
            return std::nullopt;
        const uchar *type = data + at + 4;
        const uchar *body = type + 4;
        if (crc32(0, type, length + 4) != bigEndian(body + length))
            return std::nullopt;
        const auto is = [type](const char *name) {
            return std::memcmp(type, name, 4) == 0;
        };
        const bool first = at == 8;
        at += 12 + qint64(length);
        if (first != is("IHDR"))
            return std::nullopt;
        if (first) {
            // 8-bit RGBA, deflate, the one filter set, not interlaced.
            static const uchar rgba[5] = { 8, 6, 0, 0, 0 };
            if (length != 13 || std::memcmp(body + 8, rgba, 5) != 0)
                return std::nullopt;
            layout.size = QSize(
                int(qMin(bigEndian(body), 1u << 30)), int(qMin(bigEndian(body + 4), 1u << 30)));
        } else if (is(StripPng::Chunk)) {
            if (length != 4 || !layout.strips.empty())
                return std::nullopt;
            layout.rows = int(qMin(bigEndian(body), 1u << 30));
        } else if (is("IDAT")) {
            layout.strips.emplace_back(body, length);
        } else if (is("IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20) || is("gAMA") || is("cHRM") || is("iCCP") || is("sRGB")
            || is("eXIf")) {
            return std::nullopt; // a critical chunk (a palette), or one for the colours
        }
    }
    const qint64 strips
        = layout.rows > 0 ? (qint64(layout.size.height()) + layout.rows - 1) / layout.rows : -1;
    if (layout.size.isEmpty() || qint64(layout.strips.size()) != strips)
        return std::nullopt;
    return layout;
}

// Undoes a row's filter in place; false for a type PNG has not.
bool unfilter(int type, uchar *row, const uchar *above, int bytes)
{
    constexpr int pixel = 4;
    switch (type) {
    case 0:
        return true;
    case 1:
        for (int i = pixel; i < bytes; ++i)
            row[i] = uchar(row[i] + row[i - pixel]);
        return true;
    case 2:
        for (int i = 0; i < bytes; ++i)
            row[i] = uchar(row[i] + above[i]);
        return true;
    case 3:
        for (int i = 0; i < bytes; ++i)
            row[i] = uchar(row[i] + ((i >= pixel ? row[i - pixel] : 0) + above[i]) / 2);
        return true;
    case 4:
        for (int i = 0; i < pixel; ++i)
            row[i] = uchar(row[i] + above[i]);
        for (int i = pixel; i < bytes; ++i)
            row[i] = uchar(row[i] + StripPng::paeth(row[i - pixel], above[i], above[i - pixel]));
        return true;
    default:
        return false;
    }
}

// Strip k of the layout into its rows of lines, premultiplied.
bool decodeStrip(const StripLayout &layout, int k, uchar *lines, qsizetype stride)
{
    const int width = layout.size.width();
    const int top = k * layout.rows;
    const int end = std::min(top + layout.rows, layout.size.height());
    const int bytes = width * 4;
    auto [in, length] = layout.strips[size_t(k)];
    if (k == 0) {
        // The zlib stream's header: deflate, no preset dictionary.
        if (length < 2 || (in[0] & 0x0f) != 8 || (in[1] & 0x20) || ((in[0] << 8) | in[1]) % 31)
            return false;
        in += 2;
        length -= 2;
    }
    z_stream zip {};
    if (inflateInit2(&zip, -15) != Z_OK)
        return false;
    zip.next_in = const_cast<Bytef *>(in);
    zip.avail_in = length;
    std::vector<uchar> buffer(2 * size_t(bytes + 1));
    uchar *row = buffer.data();
    uchar *above = row + bytes + 1;
    bool ok = true;
    Platform::prepareForWriting(lines + stride * top, stride * (end - top));
    for (int y = top; ok && y < end; ++y) {
        zip.next_out = row;
        zip.avail_out = uInt(bytes + 1);
        while (ok && zip.avail_out > 0) {
            const int done = inflate(&zip, Z_SYNC_FLUSH);
            // The stream's end or its input's before the row's: broken.
            ok = done == Z_OK || (done == Z_STREAM_END && zip.avail_out == 0);
            if (done == Z_STREAM_END)
                break;
        }
        // A strip's first row looks at no row above.
        ok = ok && (y > top || row[0] <= 1)
            && unfilter(row[0], row + 1, y > top ? above + 1 : nullptr, bytes);
        if (!ok)
            break;
        auto *line = reinterpret_cast<quint32 *>(lines + stride * y);
        const uchar *p = row + 1;
        for (int x = 0; x < width; ++x, p += 4)
            line[x] = qPremultiply(qRgba(p[0], p[1], p[2], p[3]));
        std::swap(row, above);
    }
    inflateEnd(&zip);
    return ok;
}

} // namespace

std::optional<QSize> stripPngSize(const uchar *data, qint64 size)
{
    if (const std::optional<StripLayout> layout = stripLayout(data, size))
        return layout->size;
    return std::nullopt;
}

QImage decodeStripPng(const uchar *data, qint64 size, const BandDone &done)
{
    const std::optional<StripLayout> layout = stripLayout(data, size);
    if (!layout)
        return {};
    QImage image(layout->size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    uchar *lines = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::atomic<bool> failed { false };
    inParts(int(layout->strips.size()), 1, [&](int from, int to) {
        for (int k = from; k < to && !failed; ++k) {
            if (!decodeStrip(*layout, k, lines, stride))
                failed = true;
            else if (done)
                done(image, k * layout->rows,
                    std::min((k + 1) * layout->rows, layout->size.height()));
        }
    });
    return failed ? QImage() : image;
}

#endif // TIROLLA_PNG_STRIPS

} // namespace PictureStrips
