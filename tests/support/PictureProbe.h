// SPDX-License-Identifier: GPL-3.0-or-later
// What tests and benchmarks see of the pictures room beyond what the games
// use: the plain read without the cache, and the cache's bound and contents.
#pragma once

#include "pictures/PictureRead.h"
#include "pictures/PictureStore.h"
#include "pictures/Pictures.h"

// The read LoadPic does, without the cache.
Picture ReadPic(const QString &path, const QSize &box = QSize());

namespace PictureCache {
// Fixes the bound (0: no cache); fitTo leaves it until resetCapacity.
void setCapacity(qint64 bytes);
// DefaultCapacity, sized by fitTo again.
void resetCapacity();
qint64 capacity();
qint64 usedBytes();
int count();
// Whether the picture read at box is there, as LoadPic would find it.
bool holds(const QString &path, const QSize &box);
void clear();
// Blocks until the background reads have ended.
void waitForPrefetch();
} // namespace PictureCache
