// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureStrips.h"
#include "core/Platform.h"

#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef TIROLLA_JPEG_STRIPS
#include <jpeglib.h>
#endif

namespace PictureStrips {

namespace {

// Parts beyond this gain little and cost a thread each.
constexpr int MostParts = 6;
// A JPEG strip's entropy decoding still runs from the file's start, so past
// three parts the first one hardly gets shorter.
constexpr int MostJpegParts = 3;
// Rows whose fresh pages a strip asks for at once, ahead of decoding them:
// on a virtual machine one fault at a time costs a third of the decoding.
// Not all of a strip at once: the call holds the process's memory map,
// and the other strips' threads wait to start meanwhile.
constexpr int RowsPrepared = 64;

int partsFor(int count, int least)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::clamp(count / std::max(least, 1), 1, std::min(cores, MostParts));
}

// The strips' own threads: not the store's, whose threads may all be busy
// reading ahead while the first picture waits.
QThreadPool &stripPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(MostParts);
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

void inParts(int count, int least, const std::function<void(int, int)> &pass)
{
    const int parts = partsFor(count, least);
    std::vector<int> bounds;
    for (int k = 0; k <= parts; ++k)
        bounds.push_back(int(qint64(count) * k / parts));
    runParts(bounds, pass);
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
    inParts(image.height(), 128, [bits, stride, width](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto *line = reinterpret_cast<quint32 *>(bits + stride * y);
            for (int x = 0; x < width; ++x) {
                // Premultiplied white: every colour equals the alpha.
                const quint32 p = line[x];
                line[x] = p == (p >> 24) * 0x01010101u ? 0 : p;
            }
        }
    });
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
        if (at > length - 12)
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

// One decoder over the file in memory. Plain data and a jump buffer only:
// libjpeg leaves through longjmp, past no destructor, to a setjmp in the
// function that calls it.
struct Jpeg
{
    jpeg_decompress_struct info;
    JpegError error;
};

// Opens a decoder on the file, reads its header and runs body(info) in a
// frame where libjpeg's errors land: false on an error or when body says so.
// Body holds nothing with a destructor across a call into libjpeg.
template<typename Body> bool withJpeg(const uchar *data, qint64 size, bool markers, Body body)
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
    jpeg_mem_src(&j.info, data, static_cast<unsigned long>(size));
    if (markers)
        jpeg_save_markers(&j.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&j.info, TRUE);
    const bool ok = body(j.info);
    jpeg_destroy_decompress(&j.info);
    return ok;
}

// Rows [from, to) of the output at scale num/8 into lines; false on an error.
bool decodeRows(
    const uchar *data, qint64 size, int num, uchar *lines, qsizetype stride, int from, int to)
{
    return withJpeg(data, size, false, [=](jpeg_decompress_struct &info) {
        info.scale_num = unsigned(num);
        info.scale_denom = 8;
        info.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&info);
        if (from > 0)
            jpeg_skip_scanlines(&info, JDIMENSION(from));
        while (int(info.output_scanline) < to) {
            const int y = int(info.output_scanline);
            if ((y - from) % RowsPrepared == 0)
                Platform::prepareForWriting(
                    lines + stride * y, stride * std::min(RowsPrepared, to - y));
            JSAMPROW row = lines + stride * y;
            if (jpeg_read_scanlines(&info, &row, 1) != 1)
                return false;
        }
        return true;
    });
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

struct JpegScale
{
    int num = 8;
    QSize out;
    int mcuRows = 16;
    bool progressive = false;
};

// The least eighth whose output covers the size asked for.
std::optional<JpegScale> jpegScale(const uchar *data, qint64 size, const QSize &atLeast)
{
    JpegScale scale;
    const bool read = withJpeg(data, size, false, [&scale, atLeast](jpeg_decompress_struct &info) {
        for (int n = 1; n <= 8; ++n) {
            info.scale_num = unsigned(n);
            info.scale_denom = 8;
            jpeg_calc_output_dimensions(&info);
            scale.num = n;
            if (atLeast.isValid() && int(info.output_width) >= atLeast.width()
                && int(info.output_height) >= atLeast.height())
                break;
        }
        scale.out = QSize(int(info.output_width), int(info.output_height));
        scale.mcuRows = std::max(1, info.max_v_samp_factor * DCTSIZE * scale.num / 8);
        scale.progressive = jpeg_has_multiple_scans(&info);
        return true;
    });
    return read ? std::optional(scale) : std::nullopt;
}

} // namespace

QImage decodeJpeg(const uchar *data, qint64 size, const QSize &atLeast)
{
    const std::optional<JpegScale> scale = jpegScale(data, size, atLeast);
    if (!scale)
        return {};
    QImage image(scale->out, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uchar *lines = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // A progressive file's strips would each decode every scan of the whole
    // picture first: one part.
    const int parts = scale->progressive ? 1 : partsFor(scale->out.height(), 4 * scale->mcuRows);
    // Measured: skipping a row costs 0.45 of decoding it whole, 0.65 scaled.
    const std::vector<int> bounds
        = jpegBounds(scale->out.height(), parts, scale->num == 8 ? 0.45 : 0.65, scale->mcuRows);
    std::atomic<bool> failed { false };
    const int num = scale->num;
    runParts(bounds, [&](int from, int to) {
        if (!decodeRows(data, size, num, lines, stride, from, to))
            failed = true;
    });
    return failed ? QImage() : image;
}

#endif // TIROLLA_JPEG_STRIPS

} // namespace PictureStrips
