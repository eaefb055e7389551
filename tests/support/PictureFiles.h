// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files for the game tests, written into a test's temporary folder
// with writeFile().
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace PictureFiles {
// A JPEG of the given size, all in one colour, with a red band along its top
// edge (so a test can tell which way up it is shown).
QByteArray jpeg(QSize size, QColor colour = QColor(40, 90, 200), bool progressive = false);
// The same JPEG with an EXIF orientation tag (6: turn 90° clockwise to show).
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation);
// A JPEG whose frame header claims width × height.
QByteArray jpegClaiming(int width, int height);
// A PNG that is only a header claiming width × height.
QByteArray pngHeaderClaiming(int width, int height);
QByteArray png(QSize size, QColor colour);
// The same, put together without Qt's image writer, which loads every image
// plugin to find one that writes PNG.
QByteArray pngByHand(QSize size, QColor colour);
QByteArray randomBytes(int count);
} // namespace PictureFiles
