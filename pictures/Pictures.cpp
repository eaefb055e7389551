// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/Pictures.h"
#include "pictures/PictureRead.h"
#include "pictures/PictureStore.h"
#include "pictures/PictureStrips.h"

#include <QFuture>
#include <QHash>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <optional>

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

Picture LoadPic(const QString &path, const QSize &box)
{
    const QString key = pictureKey(path, box);
    if (key.isEmpty())
        return readPicture(path, box);
    PictureStore &s = pictureStore();
    Picture pic;
    if (s.find(key, pic))
        return pic;
    // A read of this very picture under way: finish it rather than read
    // twice, part by part, so that a part not started yet (behind the reads
    // of a game just closed) runs on this thread instead of waiting its turn.
    if (std::optional<PictureStore::Pending> pending = s.pending(key)) {
        pending->first.waitForFinished();
        pending->read.waitForFinished();
        if (s.find(key, pic))
            return pic;
    }
    pic = readPicture(path, box);
    s.insert(key, pic);
    return pic;
}

OpeningRead::OpeningRead(const QString &path, const QSize &bound)
    : m_path(path)
    , m_file(fileKey(path))
    , m_box(std::make_shared<BoxToCome>())
{
    m_early = QtConcurrent::run(
        &pictureStore().pool, [path, bound, box = m_box] { return readEarly(path, bound, box); });
}

void OpeningRead::forBox(const QSize &box)
{
    // The file as it was when the read began.
    const QString key = fittedKey(m_file, box);
    if (key.isEmpty())
        return;
    // The strips still decoding scale their own rows for it.
    m_box->name(box);
    PictureStore &s = pictureStore();
    const int generation = s.generation.load();
    s.startPendingAfter(key, generation, QFuture<void>(m_early), [&] {
        return m_early.then(
            &s.pool, [&s, key, box, generation](const std::shared_ptr<EarlyRead> &early) {
                s.insert(key, readFor(early, box));
                s.endPending(key, generation);
            });
    });
}

void PrepareFirstRead()
{
    // The pools are made here, on the main thread, and belong to it (made
    // on a pool's thread, they belong to one that ends before the program:
    // under Windows it then at times did not end). Their threads are made
    // by the opening read's own thread, which is not one of theirs (making
    // them costs 1-2 ms).
    PictureStrips::makePools();
    pictureStore().pool.start([] { PictureStrips::startThreads(); });
}

void HoldPictureReleases(bool on)
{
    PictureStrips::holdReleases(on);
}

void PrefetchPics(const QStringList &paths, const QSize &box)
{
    PictureStore &s = pictureStore();
    const int generation = s.generation.load();
    // Each picture takes at most the box in 32-bit pixels.
    const qint64 each = std::max<qint64>(qint64(box.width()) * box.height() * 4, 1);
    const qint64 budget = s.capacity() - 2 * each;
    const qint64 most = box.isValid() ? budget / each : 0;
    qint64 started = 0;
    for (const QString &path : paths) {
        if (started >= most)
            break;
        const QString key = pictureKey(path, box);
        if (key.isEmpty())
            continue;
        auto read = [&s, key, path, box, generation] {
            if (s.generation.load() == generation) {
                Picture pic;
                if (!s.find(key, pic))
                    s.insert(key, readPicture(path, box));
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
    ++pictureStore().generation;
}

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
