// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureProbe.h"

Picture ReadPic(const QString &path, const QSize &box)
{
    return readPicture(path, box);
}

namespace PictureCache {

void setCapacity(qint64 bytes)
{
    pictureStore().fixed = true;
    pictureStore().setCapacity(bytes);
}

void resetCapacity()
{
    pictureStore().fixed = false;
    pictureStore().setCapacity(DefaultCapacity);
}

qint64 capacity()
{
    return pictureStore().capacity();
}

qint64 usedBytes()
{
    return pictureStore().locked([](auto &cache) { return qint64(cache.totalCost()); });
}

int count()
{
    return pictureStore().locked([](auto &cache) { return int(cache.count()); });
}

bool holds(const QString &path, const QSize &box)
{
    const QString key = pictureKey(path, box);
    return !key.isEmpty()
        && pictureStore().locked([&key](auto &cache) { return cache.contains(key); });
}

void clear()
{
    pictureStore().locked([](auto &cache) {
        cache.clear();
        return 0;
    });
}

void waitForPrefetch()
{
    pictureStore().pool.waitForDone();
}

} // namespace PictureCache
