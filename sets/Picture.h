// SPDX-License-Identifier: GPL-3.0-or-later
// The common format of every sample picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace SamplePicture {
inline constexpr int Size = 512;
// Room left around the drawing, so that no picture touches its card's edge.
inline constexpr int Margin = 16;

// Every sample picture's long side, large enough to stay sharp full screen
// at 3840 x 2160 (the games never enlarge a picture).
inline constexpr int LargeSide = 2048;
inline constexpr int LargeMargin = Margin * LargeSide / Size;

// An empty transparent canvas of Size x Size.
QImage canvas();

// The bounding box of the non-transparent pixels; empty when there are none.
QRect drawnPart(const QImage &image);

// Scales the drawn part of an image (its non-transparent bounding box) to fit
// the canvas less the margin, keeping its proportions, and centres it.
QImage fitted(const QImage &image);

// The games draw pure white as transparent: white parts of a drawing (a
// sheep's wool, an eye) are toned down a little so they stay visible.
void keepWhitesVisible(QImage &image);

// The picture as an 8-bit RGBA PNG in strips that decode on their own
// (pictures/StripPng.h); empty if zlib fails.
QByteArray stripPng(const QImage &picture);

// Writes the finished picture as such a PNG; false when it cannot be written.
bool save(QImage image, const QString &path);
} // namespace SamplePicture
