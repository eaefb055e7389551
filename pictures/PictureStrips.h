// SPDX-License-Identifier: GPL-3.0-or-later
// The room's fast reads: a JPEG decoded in strips on several threads, and a
// picture's own pixel passes split the same way. Only PictureRead uses them;
// every other file is read through Qt's image reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

#include <functional>
#include <optional>

namespace PictureStrips {

// Runs pass(from, to) over [0, count) in a few parts at once, one of them on
// this thread; a part no thread has taken yet runs here too, so a busy or a
// two-core machine only waits for work it could not share.
void inParts(int count, int least, const std::function<void(int from, int to)> &pass);

// Runs task(k) for each k in [0, count), each as a part of its own.
void atOnce(int count, const std::function<void(int k)> &task);

// Makes the strips' pool and Qt's own (which smooth scales) on this thread,
// without threads yet.
void makePools();

// Starts their threads now, without waiting for them, so that the first
// read finds them there.
void startThreads();

// Told of each band of rows [from, to) of `pixels` that a decode has
// finished, on the thread that decoded it, while other threads still write
// the other bands.
using BandDone = std::function<void(const QImage &pixels, int from, int to)>;

// Premultiplies an RGB32 or ARGB32 image in place (in parts) and, if asked,
// makes premultiplied white of any alpha fully transparent.
void finish(QImage &image, bool whiteTransparent);

// Lets go of an image or a file's bytes now, or, while releases are held,
// once they are not, on another thread: unmapping a large buffer holds the
// process's memory map, and so every thread that touches fresh memory, for
// up to a millisecond or more.
void letGo(QImage &&image);
void letGo(QByteArray &&bytes);
void holdReleases(bool on);

// That white made transparent in rows [from, to) of premultiplied lines.
void clearWhite(uchar *lines, qsizetype stride, int width, int from, int to);

#ifdef TIROLLA_JPEG_STRIPS
struct JpegHeader
{
    QSize stored;
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
};

// The size and the EXIF turn of a colour JPEG this reader decodes: not for
// grey or CMYK files, nor for what libjpeg cannot read (Qt then reads them).
std::optional<JpegHeader> jpegHeader(const uchar *data, qint64 size);

// The least of libjpeg's eighths whose output covers `atLeast` for a JPEG
// of this stored size (no size: 8, whole).
int jpegEighth(const QSize &stored, const QSize &atLeast);

// Decodes such a JPEG at that eighth, as RGB32, in strips on several
// threads. Null when the file turns out unreadable (a band told done may
// then be decoded again, to the same pixels).
QImage decodeJpeg(const uchar *data, qint64 size, int eighth, const BandDone &done = {});

// The same, cut into `parts` strips at MCU rows (pictures/JpegSplit.h), as
// decodeJpeg does on four cores and more; null when it cannot be cut. One
// part: the whole file, as libjpeg decodes it.
QImage decodeJpegCut(const uchar *data, qint64 size, int eighth, int parts);
#endif

#ifdef TIROLLA_PNG_STRIPS
// The size of a PNG in strips (pictures/StripPng.h) that this reader
// decodes: 8-bit RGBA, nothing that changes its colours. Nothing for any
// other PNG (Qt then reads it).
std::optional<QSize> stripPngSize(const uchar *data, qint64 size);

// Decodes such a PNG whole, premultiplied, its strips on several threads:
// the pixels Qt's reader gives, premultiplied. Null when it turns out broken.
QImage decodeStripPng(const uchar *data, qint64 size, const BandDone &done = {});
#endif

// Turns an image the way an EXIF orientation asks.
QImage turned(const QImage &image, QImageIOHandler::Transformations turn);

} // namespace PictureStrips
