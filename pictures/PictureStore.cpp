// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/PictureStore.h"
#include "core/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace {

qint64 costOf(const Picture &pic)
{
    return std::max<qint64>(pic.image.sizeInBytes(), 1);
}

} // namespace

QString fileKey(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return QStringLiteral("%1|%2|%3|%4")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

QString fittedKey(const QString &fileKey, const QSize &box)
{
    if (fileKey.isEmpty())
        return {};
    return QStringLiteral("%1|%2x%3").arg(fileKey).arg(box.width()).arg(box.height());
}

QString pictureKey(const QString &path, const QSize &box)
{
    return fittedKey(fileKey(path), box);
}

PictureStore::PictureStore()
{
    m_cache.setMaxCost(PictureCache::DefaultCapacity);
    // Decodes and pictures come and go by the tens of megabytes.
    Platform::returnLargeBlocksWhenFreed();
}

bool PictureStore::find(const QString &key, Picture &pic)
{
    QMutexLocker lock(&m_mutex);
    if (const Picture *found = m_cache.object(key)) {
        pic = *found;
        return true;
    }
    return false;
}

void PictureStore::insert(const QString &key, const Picture &pic)
{
    QMutexLocker lock(&m_mutex);
    if (!pic.isNull())
        m_cache.insert(key, new Picture(pic), costOf(pic));
}

std::optional<PictureStore::Pending> PictureStore::pending(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (const auto found = m_pending.constFind(key); found != m_pending.cend())
        return *found;
    return std::nullopt;
}

void PictureStore::endPending(const QString &key, int generation)
{
    QMutexLocker lock(&m_mutex);
    if (const auto found = m_pending.constFind(key);
        found != m_pending.cend() && found->generation == generation)
        m_pending.remove(key);
}

qint64 PictureStore::capacity()
{
    QMutexLocker lock(&m_mutex);
    return m_cache.maxCost();
}

void PictureStore::setCapacity(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_cache.setMaxCost(bytes);
}

PictureStore &pictureStore()
{
    static PictureStore *instance = [] {
        auto *made = new PictureStore;
        qAddPostRoutine([] {
            CancelPrefetch();
            pictureStore().pool.waitForDone();
        });
        return made;
    }();
    return *instance;
}

namespace PictureCache {

qint64 capacityFor(const QSize &box, int pictures, qint64 physicalMemory)
{
    const qint64 each = box.isValid() ? qint64(box.width()) * box.height() * 4 : 0;
    qint64 bytes = std::min(std::max(pictures, CanvasPictures) * each, MostCapacity);
    if (physicalMemory > 0)
        bytes = std::min(bytes, physicalMemory / 8);
    return std::max(bytes, DefaultCapacity);
}

void fitTo(const QSize &box, int pictures)
{
    PictureStore &store = pictureStore();
    if (!store.fixed)
        store.setCapacity(capacityFor(box, pictures, Platform::physicalMemory()));
}

} // namespace PictureCache
