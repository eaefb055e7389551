// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SoundPool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcSound, "tirolla.sound", QtWarningMsg)

namespace {
// Sounds asked for before the warm-up wait at most this long for it.
constexpr int HoldLimitMs = 1000;
// And at most this many of them are kept.
constexpr int HoldCount = 16;

const QMimeDatabase &mimeDatabase()
{
    static const QMimeDatabase db;
    return db;
}

using StopFlag = std::shared_ptr<std::atomic_bool>;
} // namespace

// The pool itself; lives on the sound thread.
class SoundWorker : public QObject
{
public:
    SoundWorker(SoundBackend &backend, StopFlag stopping)
        : m_backend(backend)
        , m_stopping(std::move(stopping))
    { }

    void warmUp()
    {
        // Loads the type database, which the first judgement would otherwise
        // load on the interface's thread.
        mimeDatabase().mimeTypeForData(QByteArrayLiteral("RIFF\0\0\0\0WAVEfmt "));
        if (m_players.empty() && mayPlay())
            m_players.push_back(m_backend.createPlayer());
    }

    void start(const QString &path)
    {
        if (!mayPlay()) {
            qCDebug(lcSound) << "stopping or no audio output; not playing" << path;
            // Said once: a silent game should not leave the grown-up guessing.
            if (!*m_stopping && !m_silenceTold) {
                m_silenceTold = true;
                qCWarning(lcSound).noquote()
                    << "Tirolla plays without sound:" << m_backend.noOutputReason();
            }
            return;
        }
        SoundPlayer *player = freePlayer();
        if (!player) {
            qCDebug(lcSound) << "all players busy; not playing" << path;
            return;
        }
        player->start(path);
    }

private:
    // The output is asked for anew for each sound, so a device plugged in
    // later is used. The flag is read after it as well: the back end's first
    // answer may take long.
    bool mayPlay() { return !*m_stopping && m_backend.hasOutput() && !*m_stopping; }

    // Null when all are busy: a sound that plays is never cut for a new one.
    SoundPlayer *freePlayer()
    {
        for (const auto &player : m_players) {
            if (player->idle())
                return player.get();
        }
        if (m_players.size() < SoundPool::Size) {
            m_players.push_back(m_backend.createPlayer());
            return m_players.back().get();
        }
        return nullptr;
    }

    SoundBackend &m_backend;
    StopFlag m_stopping;
    std::vector<std::unique_ptr<SoundPlayer>> m_players;
    bool m_silenceTold = false;
};

// Runs the pool's event loop, and deletes the pool with its players on this
// thread when the loop ends. Ending it needs no event: while the application
// object goes, no thread delivers any.
class SoundLoop final : public QThread
{
public:
    explicit SoundLoop(std::unique_ptr<SoundWorker> worker)
        : m_worker(std::move(worker))
    {
        setObjectName(QStringLiteral("tirolla-sound"));
        m_worker->moveToThread(this);
    }
    SoundWorker *worker() const { return m_worker.get(); }

protected:
    void run() override
    {
        exec();
        // Also drops the requests still pending.
        m_worker.reset();
    }

private:
    std::unique_ptr<SoundWorker> m_worker;
};

// The sound thread as the interface's thread sees it: requests go to the pool
// as queued calls and are never waited for.
class SoundThread : public QObject
{
public:
    SoundThread(SoundBackend &backend, std::chrono::milliseconds shutdownWait, QObject *parent)
        : QObject(parent)
        , m_stopping(std::make_shared<std::atomic_bool>(false))
        // Not a child: it may have to outlive us.
        , m_thread(new SoundLoop(std::make_unique<SoundWorker>(backend, m_stopping)))
        , m_shutdownWait(shutdownWait)
    {
        // Only for a thread left behind; a stopped one is deleted at once.
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        connect(
            QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SoundThread::stop);
        m_thread->start();
    }
    ~SoundThread() override { stop(); }

    void warmUp()
    {
        if (SoundWorker *worker = liveWorker())
            post(worker, [worker] { worker->warmUp(); });
    }
    void play(const QString &path)
    {
        if (SoundWorker *worker = liveWorker())
            post(worker, [worker, path] { worker->start(path); });
    }

    void stop()
    {
        if (m_stopping->exchange(true))
            return;
        // A request the back end is busy with finishes first; the pending
        // ones see the flag.
        m_thread->quit();
        if (m_thread->wait(QDeadlineTimer(m_shutdownWait)))
            delete m_thread;
        else
            qCWarning(lcSound) << "the media back end did not stop in time; leaving it behind";
        m_thread = nullptr;
    }

private:
    // Null once stopping: the thread may be gone.
    SoundWorker *liveWorker() const { return *m_stopping ? nullptr : m_thread->worker(); }
    template<typename Call> static void post(SoundWorker *worker, Call &&call)
    {
        QMetaObject::invokeMethod(worker, std::forward<Call>(call), Qt::QueuedConnection);
    }

    StopFlag m_stopping;
    SoundLoop *m_thread;
    std::chrono::milliseconds m_shutdownWait;
};

SoundPool::SoundPool(SoundBackend *backend, std::chrono::milliseconds shutdownWait)
    : m_backend(backend)
    , m_shutdownWait(shutdownWait)
{ }

SoundPool::~SoundPool()
{
    delete m_holdTimer.data();
    delete m_thread.data();
}

bool SoundPool::isSoundFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    const QMimeType type = mimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("audio/"));
}

SoundThread *SoundPool::soundThread()
{
    // Once stopped, the thread stays stopped for this application: a sound
    // asked for while it quits is not played.
    if (!m_thread && QCoreApplication::instance() && !QCoreApplication::closingDown())
        m_thread = new SoundThread(m_backend ? *m_backend : platformSoundBackend(), m_shutdownWait,
            QCoreApplication::instance());
    return m_thread;
}

void SoundPool::holdUntilWarmUp()
{
    m_holding = true;
}

void SoundPool::warmUp()
{
    if (SoundThread *thread = soundThread())
        thread->warmUp();
    releaseHeld();
}

bool SoundPool::play(const QString &path)
{
    if (!isSoundFile(path))
        return false;
    if (m_holding && !m_holdOver) {
        hold(path);
        return true;
    }
    if (SoundThread *thread = soundThread())
        thread->play(path);
    return true;
}

void SoundPool::hold(const QString &path)
{
    m_held << path;
    if (m_held.size() > HoldCount)
        m_held.removeFirst();
    if (!m_holdTimer) {
        // In case no paint comes (a window that is never exposed).
        m_holdTimer = new QObject(QCoreApplication::instance());
        QTimer::singleShot(HoldLimitMs, m_holdTimer, [this] { releaseHeld(); });
    }
}

void SoundPool::releaseHeld()
{
    m_holdOver = true;
    delete m_holdTimer.data();
    const QStringList held = std::exchange(m_held, {});
    if (held.isEmpty())
        return;
    if (SoundThread *thread = soundThread()) {
        for (const QString &path : held)
            thread->play(path);
    }
}

void SoundPool::shutdown()
{
    if (m_thread)
        m_thread->stop();
}
