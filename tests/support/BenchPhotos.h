// SPDX-License-Identifier: GPL-3.0-or-later
// Photos for the benchmarks: as large and as slow to decode as a phone's.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace BenchPhotos {

// A phone camera's 12 megapixels.
inline constexpr QSize PhoneSize(4000, 3000);

// Gradients, shapes and sensor-like noise; each seed gives another picture.
QImage photo(int seed, QSize size = PhoneSize);

// The photo as a phone writes it: a baseline JPEG of quality 90; with an
// orientation other than 1 it carries that EXIF tag (6: a portrait photo
// stored sideways, turned upright on display).
QByteArray phoneJpeg(const QImage &image, int orientation = 1);

} // namespace BenchPhotos
