// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/Pictures.h"
#include "core/Platform.h"

#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace {

// Premultiplied white of any alpha becomes fully transparent.
void makeWhiteTransparent(QImage &image)
{
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (qRed(p) == a && qGreen(p) == a && qBlue(p) == a)
                line[x] = 0;
        }
    }
}

// Libjpeg fills a cut-short file with grey and reports success; a picture
// half grey is not what the set holds, so such a file counts as unreadable.
bool jpegFileIsComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (const uchar *mapped = file.map(0, size))
        return JpegIsComplete(mapped, size);
    const QByteArray bytes = file.readAll();
    return JpegIsComplete(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
}

// A reader left to find the format asks every image plugin whether it knows
// the file's suffix, and so loads them all. Named from the suffix, the reader
// takes the built-in handler or loads just the one plugin; only a file whose
// suffix does not match its contents goes through the whole probe.
void openNamedBySuffix(QImageReader &reader, const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        reader.setAutoDetectImageFormat(false);
        reader.setFormat(suffix);
        reader.setFileName(path);
        if (reader.canRead())
            return;
        reader.setAutoDetectImageFormat(true);
        reader.setFormat({});
    }
    reader.setFileName(path);
}

bool isJpeg(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// Whether a picture of this size is read whole for box (no box: always).
bool readWhole(const QSize &shown, const QSize &box)
{
    if (!box.isValid())
        return true;
    const QRect fit = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0);
    return fit.width() >= shown.width() && fit.height() >= shown.height();
}

enum class Scaling { ToBox, NoneOrSkip };

// With Scaling::NoneOrSkip, a picture that box would scale is not decoded:
// nullopt.
std::optional<Picture> readPicture(
    const QString &path, const QSize &box, bool whiteTransparent, Scaling scaling)
{
    QImageReader reader;
    openNamedBySuffix(reader, path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && qint64(stored.width()) * stored.height() > MaxPicturePixels)
        return Picture {};
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? stored.transposed() : stored;
    if (stored.isValid() && !readWhole(shown, box)) {
        if (scaling == Scaling::NoneOrSkip)
            return std::nullopt;
        const QRect fit = FitRect(box.width(), box.height(), shown.width(), shown.height(), 1.0);
        // The reader scales before it turns the picture upright.
        const QSize scaled = fit.size().expandedTo(QSize(1, 1));
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    if (isJpeg(reader.format()) && !jpegFileIsComplete(path))
        return Picture {};
    QImage image = reader.read();
    if (image.isNull())
        return Picture {};
    if (whiteTransparent)
        makeWhiteTransparent(image);
    else
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return Picture { image, stored.isValid() ? shown : image.size(), path };
}

Picture readPicture(const QString &path, const QSize &box, bool whiteTransparent)
{
    return *readPicture(path, box, whiteTransparent, Scaling::ToBox);
}

// The length field of a marker segment at p (just after the marker), or -1.
qint64 segmentLength(const uchar *p, const uchar *end)
{
    if (end - p < 2)
        return -1;
    const qint64 length = (qint64(p[0]) << 8) | p[1];
    return length < 2 || length > end - p ? -1 : length;
}

// What a cached picture was read from: the file as it was then (a rewrite
// changes its size or times) and the box it was fitted into.
QString cacheKey(const QString &path, const QSize &box)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return QStringLiteral("%1|%2|%3|%4|%5x%6")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch())
        .arg(box.width())
        .arg(box.height());
}

qint64 costOf(const Picture &pic)
{
    return std::max<qint64>(pic.image.sizeInBytes(), 1);
}

// The cache and the reads under way, shared by the GUI thread and the
// prefetch threads.
class Store
{
public:
    Store()
    {
        m_cache.setMaxCost(PictureCache::DefaultCapacity);
        // Decodes and pictures come and go by the tens of megabytes.
        Platform::returnLargeBlocksWhenFreed();
    }

    bool find(const QString &key, Picture &pic)
    {
        QMutexLocker lock(&m_mutex);
        if (const Picture *found = m_cache.object(key)) {
            pic = *found;
            return true;
        }
        return false;
    }
    void insert(const QString &key, const Picture &pic)
    {
        QMutexLocker lock(&m_mutex);
        if (!pic.isNull())
            m_cache.insert(key, new Picture(pic), costOf(pic));
    }
    // The read of key under way, if any.
    QFuture<void> pending(const QString &key)
    {
        QMutexLocker lock(&m_mutex);
        return m_pending.value(key).future;
    }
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
            && found->generation == generation && !found->future.isFinished())
            return false;
        m_pending.insert(key, { QtConcurrent::run(&pool, read), generation });
        return true;
    }
    void endPending(const QString &key, int generation)
    {
        QMutexLocker lock(&m_mutex);
        if (const auto found = m_pending.constFind(key);
            found != m_pending.cend() && found->generation == generation)
            m_pending.remove(key);
    }
    template<typename F> auto locked(F f)
    {
        QMutexLocker lock(&m_mutex);
        return f(m_cache);
    }

    QThreadPool pool;
    std::atomic<int> generation { 0 };
    // setCapacity fixed the bound: fitTo leaves it.
    std::atomic<bool> fixed { false };

private:
    QMutex m_mutex;
    QCache<QString, Picture> m_cache;
    struct Pending
    {
        QFuture<void> future;
        int generation = 0;
    };
    QHash<QString, Pending> m_pending;
};

Store &store()
{
    static Store *instance = [] {
        auto *made = new Store;
        // Background reads end before the image plugins are unloaded.
        qAddPostRoutine([] {
            CancelPrefetch();
            PictureCache::waitForPrefetch();
        });
        return made;
    }();
    return *instance;
}

} // namespace

bool JpegIsComplete(const uchar *data, qint64 size)
{
    const uchar *p = data;
    const uchar *end = data + size;
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    p += 2;
    bool inScan = false;
    while (p < end) {
        if (inScan) {
            // Entropy-coded data: FF is followed by 00 (a stuffed byte),
            // D0..D7 (restart) or FF (fill) unless a marker begins.
            p = static_cast<const uchar *>(std::memchr(p, 0xFF, end - p));
            if (!p || end - p < 2)
                return false;
            const uchar next = p[1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                p += next == 0xFF ? 1 : 2;
                continue;
            }
            inScan = false;
            continue;
        }
        if (end - p < 2 || p[0] != 0xFF)
            return false;
        while (end - p > 2 && p[1] == 0xFF)
            ++p; // fill bytes before a marker
        const uchar marker = p[1];
        p += 2;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        const qint64 length = segmentLength(p, end);
        if (length < 0)
            return false;
        p += length;
        inScan = marker == 0xDA;
    }
    return false;
}

QRect FitRect(int W, int H, int pw, int ph, double f)
{
    if (pw <= 0 || ph <= 0)
        return {};
    const double sx = double(W) / pw;
    const double sy = double(H) / ph;
    const double s = std::min(std::min(sx, sy) * f, 1.0);
    const int dw = static_cast<int>(pw * s);
    const int dh = static_cast<int>(ph * s);
    const int x = static_cast<int>((W - dw) * 0.5);
    const int y = static_cast<int>((H - dh) * 0.5);
    return { x, y, dw, dh };
}

Picture ReadPic(const QString &path, const QSize &box)
{
    return readPicture(path, box, true);
}

Picture LoadPic(const QString &path, const QSize &box)
{
    const QString key = cacheKey(path, box);
    if (key.isEmpty())
        return ReadPic(path, box);
    Store &s = store();
    Picture pic;
    if (s.find(key, pic))
        return pic;
    // A prefetch of this very picture: finish it rather than read twice.
    // Not yet started, it runs here on this thread.
    QFuture<void> pending = s.pending(key);
    if (pending.isValid()) {
        pending.waitForFinished();
        if (s.find(key, pic))
            return pic;
    }
    pic = ReadPic(path, box);
    s.insert(key, pic);
    return pic;
}

OpeningRead::OpeningRead(const QString &path, const QSize &bound)
    : m_path(path)
{
    m_unscaled = QtConcurrent::run(&store().pool,
        [path, bound] { return readPicture(path, bound, true, Scaling::NoneOrSkip); });
}

void OpeningRead::forBox(const QSize &box)
{
    if (m_path.isEmpty())
        return;
    m_box = box;
    m_read = m_unscaled.then(&store().pool, [path = m_path, box](std::optional<Picture> read) {
        // Unreadable, or read whole and shown so in this box: as ReadPic
        // would read it for the box.
        if (read && (read->isNull() || readWhole(read->size, box)))
            return *std::move(read);
        return ReadPic(path, box);
    });
}

Picture OpeningRead::take(const QSize &box)
{
    const QString path = std::exchange(m_path, {});
    const std::optional<QSize> readFor = std::exchange(m_box, std::nullopt);
    QFuture<std::optional<Picture>> unscaled = std::exchange(m_unscaled, {});
    QFuture<Picture> read = std::exchange(m_read, {});
    if (path.isEmpty())
        return {};
    if (readFor != box)
        return LoadPic(path, box);
    // Waited for part by part: a part not started yet (behind the reads of a
    // game just closed) then runs on this thread instead of waiting its turn.
    unscaled.waitForFinished();
    const Picture pic = read.result();
    if (const QString key = cacheKey(path, box); !key.isEmpty())
        store().insert(key, pic);
    return pic;
}

void PrefetchPics(const QStringList &paths, const QSize &box)
{
    Store &s = store();
    const int generation = s.generation.load();
    // Each picture takes at most the box in 32-bit pixels.
    const qint64 each = std::max<qint64>(qint64(box.width()) * box.height() * 4, 1);
    const qint64 budget = PictureCache::capacity() - 2 * each;
    const qint64 most = box.isValid() ? budget / each : 0;
    qint64 started = 0;
    for (const QString &path : paths) {
        if (started >= most)
            break;
        const QString key = cacheKey(path, box);
        if (key.isEmpty())
            continue;
        auto read = [&s, key, path, box, generation] {
            if (s.generation.load() == generation) {
                Picture pic;
                if (!s.find(key, pic))
                    s.insert(key, ReadPic(path, box));
            }
            s.endPending(key, generation);
        };
        if (s.startPending(key, generation, read))
            ++started;
    }
}

void ReadAhead(const QStringList &paths, const QSize &box)
{
    PictureCache::fitTo(box, int(paths.size()) + 2);
    PrefetchPics(paths, box);
}

void CancelPrefetch()
{
    ++store().generation;
}

namespace PictureCache {

namespace {
void setMaxCost(qint64 bytes)
{
    store().locked([bytes](auto &cache) {
        cache.setMaxCost(bytes);
        return 0;
    });
}
} // namespace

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
    if (!store().fixed)
        setMaxCost(capacityFor(box, pictures, Platform::physicalMemory()));
}

void setCapacity(qint64 bytes)
{
    store().fixed = true;
    setMaxCost(bytes);
}

void resetCapacity()
{
    store().fixed = false;
    setMaxCost(DefaultCapacity);
}

qint64 capacity()
{
    return store().locked([](auto &cache) { return qint64(cache.maxCost()); });
}

qint64 usedBytes()
{
    return store().locked([](auto &cache) { return qint64(cache.totalCost()); });
}

int count()
{
    return store().locked([](auto &cache) { return int(cache.count()); });
}

bool holds(const QString &path, const QSize &box)
{
    const QString key = cacheKey(path, box);
    return !key.isEmpty() && store().locked([&key](auto &cache) { return cache.contains(key); });
}

void clear()
{
    store().locked([](auto &cache) {
        cache.clear();
        return 0;
    });
}

void waitForPrefetch()
{
    store().pool.waitForDone();
}

} // namespace PictureCache

void DrawPicFitted(QPainter &g, int W, int H, const Picture &pic, double f)
{
    if (pic.isNull())
        return;
    const QRect target = FitRect(W, H, pic.size.width(), pic.size.height(), f);
    if (target.isEmpty())
        return;
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(target, pic.image);
    g.restore();
}

bool NeedsLargerDecode(const Picture &pic, const QRect &target)
{
    return !pic.isNull() && pic.image.size() != pic.size
        && (target.width() > pic.image.width() || target.height() > pic.image.height());
}

const Picture &BuiltInPic(const QString &name, bool whiteTransparent)
{
    static QHash<QString, Picture> kept;
    const QString key = name + (whiteTransparent ? QStringLiteral("|1") : QStringLiteral("|0"));
    auto found = kept.find(key);
    if (found == kept.end())
        found = kept.insert(
            key, readPicture(QStringLiteral(":/images/") + name, QSize(), whiteTransparent));
    return *found;
}
