// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder of the pictures room: one file read into a Picture. Only the
// room itself (and the tests' probe of it) reads files this way; everyone
// else asks LoadPic, which caches.
#pragma once

#include "pictures/Pictures.h"

#include <optional>

enum class Scaling {
    // A picture larger than the box is decoded at the size it is fitted to.
    ToBox,
    // A picture the box would scale is not decoded at all (nullopt).
    NoneOrSkip
};

// The picture at path, turned upright as its EXIF data says, with white made
// transparent unless asked not to. A null picture when the file is missing,
// not a picture, cut short or too big. No box: read whole.
std::optional<Picture> readPicture(
    const QString &path, const QSize &box, bool whiteTransparent, Scaling scaling);
Picture readPicture(const QString &path, const QSize &box, bool whiteTransparent = true);

// Whether a picture shown at this size is read whole for box (no box: always).
bool readsWhole(const QSize &shown, const QSize &box);

// Whether the bytes of a JPEG file run up to its end-of-image marker.
bool JpegIsComplete(const uchar *data, qint64 size);
