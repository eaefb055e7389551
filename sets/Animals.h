// SPDX-License-Identifier: GPL-3.0-or-later
// "Set 2": animals drawn as SVG files (sets/animals/<Name>.svg), each
// rendered to a large picture.
#pragma once

#include <QImage>
#include <QString>

// The drawing's visible part fitted to a picture whose long side is
// SamplePicture::LargeSide, margin included, in the drawing's own proportions.
// A null image when the file cannot be read as SVG or draws nothing; then
// `error` says why.
QImage renderAnimal(const QString &svgPath, QString &error);
