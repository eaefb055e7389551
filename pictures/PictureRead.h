// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder of the pictures room: one file read into a Picture. Only the
// room itself (and the tests' probe of it) reads files this way; everyone
// else asks LoadPic, which caches.
#pragma once

#include "pictures/Pictures.h"

#include <memory>
#include <mutex>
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

// The box a picture read early is shown in, named from another thread once
// the layout knows it.
class BoxToCome
{
public:
    void name(const QSize &box);
    std::optional<QSize> box() const;

private:
    mutable std::mutex m_lock;
    std::optional<QSize> m_box;
};

// A read begun before the box it is fitted into is known, for a box up to
// bound: a picture shown whole in any such box is read at once; a photo or
// a sample picture is decoded at once at the size the bound asks for, and
// scaled once the box is known (the strips decoded after it is named scale
// their own rows). Any other picture waits for the box.
struct EarlyRead;
std::shared_ptr<EarlyRead> readEarly(
    const QString &path, const QSize &bound, std::shared_ptr<const BoxToCome> box = {});
// What readPicture(path, box) gives, from the early read where it serves.
Picture readFor(const std::shared_ptr<EarlyRead> &early, const QSize &box);

// Whether a picture shown at this size is read whole for box (no box: always).
bool readsWhole(const QSize &shown, const QSize &box);

// Whether the bytes of a JPEG file run up to its end-of-image marker.
bool JpegIsComplete(const uchar *data, qint64 size);
