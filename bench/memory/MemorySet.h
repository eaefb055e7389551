// SPDX-License-Identifier: GPL-3.0-or-later
// The game set the memory benchmark plays on: distinct phone photos named
// so that every letter from A to Z begins some of them, and a few sounds.
#pragma once

#include <QSize>
#include <QString>

struct MemorySetShape
{
    int photos = 255;
    QSize size { 4000, 3000 };
    // PNG files, which cannot be decoded smaller than they are, instead of JPEG.
    bool png = false;
};

// Makes "Set 1" under `folder` unless a set of this shape is there already
// (generating 255 photos takes minutes). False when a file cannot be written.
bool ensureMemorySet(const QString &folder, const MemorySetShape &shape);

// The picture's file name for index i: its first letter runs through A to Z.
QString memorySetPhotoName(int i, const MemorySetShape &shape);
