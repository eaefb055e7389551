// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of pictures already read and the reads under way, shared by the
// GUI thread and the background reads. The room's own: the games reach it
// through LoadPic and the reads ahead.
#pragma once

#include "pictures/Pictures.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <optional>

namespace PictureCache {
// 64 MB: ten full-HD photos or thousands of cards, small beside the one
// 48 MB full decode the reader may need per thread. The bound until a game
// sizes the cache, and the least it sizes it to.
inline constexpr qint64 DefaultCapacity = 64 * 1024 * 1024;
// Canvas-size pictures the cache holds at least for a picture game: the one
// shown, the one read ahead, and a few a child comes back to.
inline constexpr int CanvasPictures = 5;
// The most it is sized to: at 3840 × 2160, six pictures (and about eight
// photos of 4:3), which leaves room for the reads under way (each a 12 MP
// JPEG decoded whole, 48 MB, then scaled) within 400 MB.
inline constexpr qint64 MostCapacity = 192 * 1024 * 1024;
// The bound for `pictures` read at box (at least CanvasPictures): never
// below DefaultCapacity, above MostCapacity or above an eighth of the
// machine's memory (0: unknown).
qint64 capacityFor(const QSize &box, int pictures, qint64 physicalMemory);
// Sizes the cache for pictures read at box, unless the bound was fixed.
void fitTo(const QSize &box, int pictures = CanvasPictures);
} // namespace PictureCache

// What a cached picture was read from: the file as it is now (a rewrite
// changes its size or times) and the box it is fitted into. Empty for a
// path that is no file.
QString pictureKey(const QString &path, const QSize &box);
// The same in two steps: the file as it is now (empty for no file), and
// that file fitted into box.
QString fileKey(const QString &path);
QString fittedKey(const QString &fileKey, const QSize &box);

class PictureStore
{
public:
    PictureStore();

    bool find(const QString &key, Picture &pic);
    void insert(const QString &key, const Picture &pic);
    // The read of key under way, if any: wait for `first`, then `read`. A
    // read that is a continuation not started yet is no valid future until
    // it starts, so it is told by its entry.
    struct Pending
    {
        QFuture<void> first;
        QFuture<void> read;
        int generation = 0;
    };
    std::optional<Pending> pending(const QString &key);
    // Starts read() on the pool unless key is cached or being read for this
    // generation. A read left from a cancelled generation skips its work, so
    // it is replaced rather than waited for. Under the lock, so the read's
    // endPending always finds its entry.
    template<typename F> bool startPending(const QString &key, int generation, F read)
    {
        QMutexLocker lock(&m_mutex);
        if (m_cache.contains(key))
            return false;
        if (const auto found = m_pending.constFind(key); found != m_pending.cend()
            && found->generation == generation && !found->read.isFinished())
            return false;
        const QFuture<void> future = QtConcurrent::run(&pool, read);
        m_pending.insert(key, { future, future, generation });
        return true;
    }
    // The read of key that then() makes (a continuation of first), as read
    // as startPending's; under the lock, as there.
    template<typename F>
    void startPendingAfter(const QString &key, int generation, const QFuture<void> &first, F then)
    {
        QMutexLocker lock(&m_mutex);
        m_pending.insert(key, { first, then(), generation });
    }
    void endPending(const QString &key, int generation);
    // f(cache) under the lock.
    template<typename F> auto locked(F f)
    {
        QMutexLocker lock(&m_mutex);
        return f(m_cache);
    }
    qint64 capacity();
    void setCapacity(qint64 bytes);

    QThreadPool pool;
    std::atomic<int> generation { 0 };
    // The bound was fixed (tests and benchmarks): fitTo leaves it.
    std::atomic<bool> fixed { false };

private:
    QMutex m_mutex;
    QCache<QString, Picture> m_cache;
    QHash<QString, Pending> m_pending;
};

// The one store, made on first use; its background reads end before the
// image plugins are unloaded.
PictureStore &pictureStore();
