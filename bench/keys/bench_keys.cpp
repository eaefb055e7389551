// SPDX-License-Identifier: GPL-3.0-or-later
// From a key to its picture on the screen: 12-megapixel photos against small
// pictures (the floor), and against photos with the picture cache off (the
// plain way: each key reads its photo). Each case runs in a child process
// of its own on the offscreen platform at the given screen size: the game is
// opened through the application object as at start-up, keys go to its
// window through the window-system interface, one every `pace` ms as a child
// looks at each picture, and each is timed until the window's repaint that
// paints the canvas (paint and flush) has ended. Full screen, sound output
// off, so only the pictures count.
//
//   bench_keys [--screen WxH] [--presses N] [--pace MS] [--runs N]
//   bench_keys --play KIND --app DIR [--presses N] [--pace MS] [--no-cache]
#include "BenchPhotos.h"
#include "BenchSeams.h"
#include "PictureProbe.h"
#include "Playing.h"
#include "core/Shared.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameRandom.h"
#include "shell/App.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// 30 pictures: a digit or a letter begins each name, so every letter and
// some digits have their picture in the keypress game.
constexpr int Pictures = 30;
constexpr QSize SmallSize(320, 240);
constexpr int Version = 1;

QString pictureName(int i, bool photo)
{
    const QChar first = i < 4 ? QChar(u'0' + i) : QChar(u'A' + i - 4);
    return QStringLiteral("%1 picture.%2").arg(first).arg(photo ? "jpg" : "png");
}

// Makes "Set 1" under folder once; a stamp tells a finished set.
bool ensureSet(const QString &folder, bool photos)
{
    const QString stamp = QDir(folder).filePath(QStringLiteral("made"));
    const QByteArray text = QByteArray("version ") + QByteArray::number(Version)
        + (photos ? " photos\n" : " small\n");
    QFile made(stamp);
    if (made.open(QIODevice::ReadOnly) && made.readAll() == text)
        return true;
    made.close();
    QDir set(QDir(folder).filePath(QStringLiteral("Set 1")));
    if ((set.exists() && !set.removeRecursively()) || !set.mkpath(QStringLiteral(".")))
        return false;
    std::vector<int> indices(Pictures);
    std::iota(indices.begin(), indices.end(), 0);
    std::atomic<bool> written { true };
    QtConcurrent::blockingMap(indices, [&](int i) {
        const QString path = set.filePath(pictureName(i, photos));
        QSaveFile file(path);
        const QByteArray bytes = photos
            ? BenchPhotos::phoneJpeg(BenchPhotos::photo(i), i % 5 == 4 ? 6 : 1)
            : QByteArray();
        bool ok = file.open(QIODevice::WriteOnly);
        if (ok && photos)
            ok = file.write(bytes) == bytes.size();
        else if (ok)
            ok = QImageWriter(&file, "png").write(BenchPhotos::photo(i, SmallSize));
        if (!ok || !file.commit())
            written = false;
    });
    QSaveFile done(stamp);
    return written && done.open(QIODevice::WriteOnly) && done.write(text) == text.size()
        && done.commit();
}

// The end of the window's last repaint that painted the canvas.
class RepaintWatch : public QObject
{
public:
    RepaintWatch(QWidget *window, QWidget *canvas)
        : m_window(window)
        , m_canvas(canvas)
    {
        window->installEventFilter(this);
        canvas->installEventFilter(this);
        m_clock.start();
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }
    std::optional<qint64> shownAt;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_canvas && event->type() == QEvent::Paint)
            m_canvasPainted = true;
        if (watched != m_window || event->type() != QEvent::UpdateRequest)
            return false;
        // The repaint runs here, so its end can be taken.
        m_canvasPainted = false;
        static_cast<QObject *>(m_window)->event(event);
        if (m_canvasPainted)
            shownAt = now();
        return true;
    }

private:
    QWidget *m_window;
    QWidget *m_canvas;
    QElapsedTimer m_clock;
    bool m_canvasPainted = false;
};

// The keys the child presses: the letter game's right one; in the keypress
// game those whose picture was read ahead, in turn; any key in the random game.
class KeyChoice
{
public:
    KeyChoice(GameWindow *game, const QSize &box)
    {
        if (auto *keypress = qobject_cast<GameKeypress *>(game)) {
            for (const QString &path : keypress->FirstPicturePerKey()) {
                if (PictureCache::holds(path, box))
                    m_keys += QFileInfo(path).fileName().at(0).toLower();
            }
            // With the cache off nothing is held: the same keys as with it.
            if (m_keys.isEmpty())
                m_keys = QStringLiteral("0a1b");
        }
        m_letter = qobject_cast<GameLetter *>(game);
    }
    QChar next(int i) const
    {
        if (m_letter)
            return m_letter->BildTaste.at(0).toLower();
        return m_keys.isEmpty() ? QChar(u'a' + i % 26) : m_keys.at(i % m_keys.size());
    }
    QString keys() const { return m_keys; }
    // Whether the picture the next key brings is in the cache: the keypress
    // game's keys were chosen so.
    static bool readAhead(GameWindow *game, const QSize &box)
    {
        if (auto *random = qobject_cast<GameRandom *>(game))
            return PictureCache::holds(random->draw.nextPath(), box);
        if (auto *letter = qobject_cast<GameLetter *>(game))
            return PictureCache::holds(letter->draw.nextPath(), box);
        return PictureCache::capacity() > 0;
    }

private:
    QString m_keys;
    GameLetter *m_letter = nullptr;
};

int playKeys(const QString &kindName, const QString &folder, int presses, int pace, bool cache)
{
    const qint32 kind = kindNumber(kindName);
    if (kind == 0)
        return 2;
    BenchSeams seams(folder);
    if (!cache)
        PictureCache::setCapacity(0);
    app tirolla;
    if (!openThroughApp(tirolla, kind, false))
        return 2;
    GameWindow *game = tirolla.currentGameWindow();
    toggleFullScreen(game);
    auto *canvas = game->findChild<QWidget *>(QStringLiteral("Bild"));
    if (!canvas || !QTest::qWaitForWindowExposed(game))
        return 2;
    RepaintWatch watch(game, canvas);
    QTest::qWait(pace);
    PictureCache::waitForPrefetch();
    const KeyChoice choice(game, canvas->size() * canvas->devicePixelRatioF());
    std::fprintf(stderr, "%s: %d x %d canvas, cache %lld MB, keys %s\n", qPrintable(kindName),
        canvas->width(), canvas->height(), PictureCache::capacity() >> 20,
        qPrintable(choice.keys()));
    for (int i = 0; i < presses; ++i) {
        const char key = choice.next(i).toLatin1();
        const bool ready = choice.readAhead(game, canvas->size() * canvas->devicePixelRatioF());
        watch.shownAt.reset();
        const qint64 pressed = watch.now();
        QTest::keyPress(game->windowHandle(), key);
        QTest::keyRelease(game->windowHandle(), key);
        QElapsedTimer waited;
        waited.start();
        while (!watch.shownAt && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!watch.shownAt)
            return 3;
        std::printf("key %.3f %d\n", (*watch.shownAt - pressed) / 1e6, int(ready));
        std::fflush(stdout);
        QTest::qWait(pace);
    }
    PictureCache::waitForPrefetch();
    tirolla.SchliesseSpiel();
    return 0;
}

struct Case
{
    QString kind;
    QString set; // photos, small
    bool cache = true;
    QString label;
};

QList<Case> cases()
{
    QList<Case> all;
    const QList<std::pair<QString, QString>> kinds {
        { QStringLiteral("random"), QStringLiteral("random game, any key") },
        { QStringLiteral("letter"), QStringLiteral("letter game, the right key") },
        { QStringLiteral("keypress"),
            QStringLiteral("keypress game, a digit or letter read ahead") },
    };
    for (const auto &[kind, what] : kinds) {
        all.append(
            { kind, QStringLiteral("small"), true, what + QStringLiteral(": small PNG (floor)") });
        all.append(
            { kind, QStringLiteral("photos"), true, what + QStringLiteral(": 12 MP photo") });
        all.append({ kind, QStringLiteral("photos"), false,
            what + QStringLiteral(": 12 MP photo, cache off (plain)") });
    }
    return all;
}

// The key times of one child run, in ms; empty when it failed. Counts the
// keys whose picture had been read when they came.
QList<double> timesOfChild(const Case &c, const QString &folder, const QString &screen,
    const QStringList &pass, int &ready)
{
    QStringList arguments { QStringLiteral("--play"), c.kind, QStringLiteral("--app"), folder };
    arguments << pass;
    if (!c.cache)
        arguments << QStringLiteral("--no-cache");
    QList<double> times;
    const std::optional<QByteArray> out = runChild(screen, arguments);
    for (const QByteArray &line : out.value_or(QByteArray()).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields.at(0) == "key") {
            times << fields.at(1).toDouble();
            ready += fields.at(2).toInt();
        }
    }
    return times;
}

double quantile(QList<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(q * values.size())));
}

int runAll(const QCommandLineParser &args)
{
    const QSize screenSize = sizeOption(args, QStringLiteral("screen"));
    const int runs = std::max(1, args.value(QStringLiteral("runs")).toInt());
    const QStringList pass { QStringLiteral("--presses"), args.value(QStringLiteral("presses")),
        QStringLiteral("--pace"), args.value(QStringLiteral("pace")) };
    const QDir here(QCoreApplication::applicationDirPath());
    const QString photos = here.filePath(QStringLiteral("keys-photos"));
    const QString small = here.filePath(QStringLiteral("keys-small"));
    if (screenSize.isEmpty() || !ensureSet(photos, true) || !ensureSet(small, false)) {
        std::fprintf(stderr, "cannot make the sets under %s\n", qPrintable(here.path()));
        return 1;
    }
    const QString screen = writeScreenConfig(here.path(), screenSize);
    const QString benchmark = QStringLiteral("key to picture shown, %1 × %2")
                                  .arg(screenSize.width())
                                  .arg(screenSize.height());
    int failed = 0;
    std::pair<double, double> floor; // median, p90 of the small pictures
    for (const Case &c : cases()) {
        QList<double> times;
        int ready = 0;
        for (int run = 0; run < runs; ++run)
            times << timesOfChild(
                c, c.set == QLatin1String("photos") ? photos : small, screen, pass, ready);
        if (times.isEmpty()) {
            ++failed;
            std::printf("| %s | %s | failed |\n", qPrintable(benchmark), qPrintable(c.label));
            continue;
        }
        const double median = quantile(times, 0.5);
        const double p90 = quantile(times, 0.9);
        if (c.set == QLatin1String("small"))
            floor = { median, p90 };
        std::printf("| %s | %s | median %.1f ms, p90 %.1f, max %.1f; against the floor: median "
                    "%+.1f, p90 %+.1f; %d of %d keys found their picture read |\n",
            qPrintable(benchmark), qPrintable(c.label), median, p90, quantile(times, 1.0),
            median - floor.first, p90 - floor.second, ready, int(times.size()));
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCommandLineParser args;
    args.addOptions(childOptions());
    args.addOptions({
        { QStringLiteral("screen"), QStringLiteral("Screen size."), QStringLiteral("WxH"),
            QStringLiteral("1920x1080") },
        { QStringLiteral("presses"), QStringLiteral("Keys per run."), QStringLiteral("n"),
            QStringLiteral("20") },
        { QStringLiteral("pace"), QStringLiteral("Milliseconds between keys."),
            QStringLiteral("ms"), QStringLiteral("800") },
        { QStringLiteral("runs"), QStringLiteral("Runs per case."), QStringLiteral("n"),
            QStringLiteral("1") },
    });
    args.process(*application);
    if (args.isSet(QStringLiteral("play")))
        return playKeys(args.value(QStringLiteral("play")), args.value(QStringLiteral("app")),
            args.value(QStringLiteral("presses")).toInt(),
            args.value(QStringLiteral("pace")).toInt(), !args.isSet(QStringLiteral("no-cache")));
    return runAll(args);
}
