// SPDX-License-Identifier: GPL-3.0-or-later
// Time the interface's thread spends starting sounds: ours (the sound pool,
// whose players live on a thread of their own) beside the plain way (a
// QMediaPlayer made and started on the interface's thread). The first sound
// of a process pays for the media back end's start, so one run measures one
// way once; rows.sh runs each several times.
//
// Usage: bench_sound ours|plain|thread [sound file, default a generated tone]
//   ours, plain: prints "name milliseconds" lines: warmup (ours only), first,
//     later (median of the later sounds), later_max, stall (the longest the
//     interface's thread did not answer a 1 ms timer while sounds started),
//     idle_stall (the same over a second without sounds, before them) and
//     shutdown (ours only).
//   thread: plays the file on a QMediaPlayer that lives on a worker thread
//     and prints whether the end of the media was reported there, and when.
#include "core/QtSoundBackend.h"
#include "core/SoundPool.h"

#include <QApplication>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int LaterSounds = 10;
constexpr int Spacing = 100; // ms between sounds, about a child's key presses

class Canvas : public QWidget
{
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::yellow);
        painted = true;
    }
};

// The longest gap between ticks of a 1 ms timer on the interface's thread.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double worstMs() const { return m_worst / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Half a second of a 440 Hz tone, 16-bit mono.
bool writeTone(const QString &path)
{
    constexpr int Rate = 22050;
    constexpr int Samples = Rate / 2;
    QByteArray data(Samples * 2, Qt::Uninitialized);
    for (int i = 0; i < Samples; ++i) {
        const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * i / Rate));
        qToLittleEndian(value, data.data() + 2 * i);
    }
    QByteArray header(44, '\0');
    auto put32 = [&](int at, quint32 v) {
        qToLittleEndian(v, header.data() + at);
    };
    auto put16 = [&](int at, quint16 v) {
        qToLittleEndian(v, header.data() + at);
    };
    header.replace(0, 4, "RIFF");
    put32(4, quint32(36 + data.size()));
    header.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, Rate);
    put32(28, Rate * 2);
    put16(32, 2);
    put16(34, 16);
    header.replace(36, 4, "data");
    put32(40, quint32(data.size()));
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + data) > 0 && file.commit();
}

void print(const char *name, double ms)
{
    std::printf("%s %.3f\n", name, ms);
}

void showFirstPaint(Canvas &canvas)
{
    canvas.resize(640, 480);
    canvas.show();
    while (!canvas.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The first sound right after the first paint and the warm-up, the worst
// case for ours: its back end is still starting on the sound thread.
void measure(const std::function<void()> &warmUp, const std::function<void()> &sound)
{
    {
        // What the machine alone does to a 1 ms timer, for comparison.
        StallMeter idle;
        pause(1000);
        print("idle_stall", idle.worstMs());
    }
    StallMeter stall;
    if (warmUp)
        print("warmup", timed(warmUp));
    print("first", timed(sound));
    std::vector<double> later;
    for (int i = 0; i < LaterSounds; ++i) {
        pause(Spacing);
        later.push_back(timed(sound));
    }
    pause(500);
    std::sort(later.begin(), later.end());
    print("later", later.at(later.size() / 2));
    print("later_max", later.back());
    print("stall", stall.worstMs());
}

class Quiet final : public SoundOutput
{
public:
    bool play(const QString &) override { return true; }
};

int runOurs(const QString &path)
{
    SoundPool pool(&qtSoundBackend());
    Canvas canvas;
    showFirstPaint(canvas);
    measure([&] { pool.warmUp(); }, [&] { pool.play(path); });
    print("shutdown", timed([&] { pool.shutdown(); }));
    return 0;
}

QMediaPlayer *startPlayer(const QString &path, QObject *parent)
{
    auto *player = new QMediaPlayer(parent);
    player->setAudioOutput(new QAudioOutput(player));
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    return player;
}

int runPlain(const QString &path)
{
    Canvas canvas;
    showFirstPaint(canvas);
    QObject players;
    measure({}, [&] { startPlayer(path, &players); });
    return 0;
}

// Whether a player living on a worker thread, with that thread's own event
// loop, hears from the back end there: the end of the media comes from the
// GStreamer bus.
int runThread(const QString &path)
{
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    QEventLoop loop;
    QMediaPlayer *player = nullptr;
    bool onWorker = false;
    QElapsedTimer clock;
    clock.start();
    double ended = -1;
    QMetaObject::invokeMethod(&context, [&] {
        player = startPlayer(path, nullptr);
        QObject::connect(
            player, &QMediaPlayer::mediaStatusChanged, [&](QMediaPlayer::MediaStatus s) {
                if (s != QMediaPlayer::EndOfMedia)
                    return;
                onWorker = QThread::currentThread() == &thread;
                ended = clock.nsecsElapsed() / 1e6;
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QMetaObject::invokeMethod(
        &context, [&] { delete player; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    print("ended_ms", ended);
    print("on_worker", onWorker ? 1 : 0);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: bench_sound ours|plain|thread [sound file]\n");
        return 2;
    }
    const QString &mode = args.at(1);
    // The program's own pool would warm up at the first paint: the media back
    // end is started by hand here, or not at all.
    Quiet quiet;
    Seams::setSound(&quiet);
    QTemporaryDir scratch;
    QString path = args.value(2);
    if (path.isEmpty()) {
        path = scratch.filePath(QStringLiteral("tone.wav"));
        if (!writeTone(path))
            return 1;
    }
    if (mode == QLatin1String("ours"))
        return runOurs(path);
    if (mode == QLatin1String("plain"))
        return runPlain(path);
    if (mode == QLatin1String("thread"))
        return runThread(path);
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
