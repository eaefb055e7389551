// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the pictures room's own decoders on untrusted bytes, a
// PNG in strips and a JPEG in strips, also cut at MCU rows. A damaged file
// in a game set must decode to a picture of the size its header names, or
// to none, without a fault.
#include "pictures/PictureStrips.h"

#include <QImage>

namespace Platform {
// Only a speed-up for the writing that follows.
void prepareForWriting(const void *, qsizetype) { }
} // namespace Platform

namespace {
// A fault in our own invariants, not in the input: stop like a crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Beyond what a few seconds of fuzzing should decode.
constexpr qint64 MostPixels = 4'000'000;

bool small(const QSize &size)
{
    return qint64(size.width()) * size.height() <= MostPixels;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    const qint64 length = qint64(size);
    if (const std::optional<QSize> png = PictureStrips::stripPngSize(bytes, length);
        png && small(*png)) {
        const QImage image = PictureStrips::decodeStripPng(bytes, length);
        require(image.isNull() || image.size() == *png);
    }
    if (const std::optional<PictureStrips::JpegHeader> jpeg
        = PictureStrips::jpegHeader(bytes, length);
        jpeg && small(jpeg->stored)) {
        for (const int eighth : { 1, 3, 8 }) {
            const QImage image = PictureStrips::decodeJpeg(bytes, length, eighth);
            require(image.isNull()
                || (image.width() <= jpeg->stored.width()
                    && image.height() <= jpeg->stored.height()));
        }
        // Cut at MCU rows whatever the machine's cores.
        const QImage cut = PictureStrips::decodeJpegCut(bytes, length, 3, 5);
        require(cut.isNull()
            || (cut.width() <= jpeg->stored.width() && cut.height() <= jpeg->stored.height()));
    }
    return 0;
}
