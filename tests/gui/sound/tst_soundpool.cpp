// SPDX-License-Identifier: GPL-3.0-or-later
// The sound pool hands every sound to its own thread: the interface never
// waits for the media back end, sounds overlap up to the pool's size, and the
// thread stops cleanly with sounds playing or pending, however slow the back
// end is.
#include "Checks.h"
#include "core/QtSoundBackend.h"
#include "core/SoundPool.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace {
// Set by any back end called on the interface's thread; checked after each
// test.
std::atomic_bool backendOnGuiThread = false;

// The kernel's ids of the threads a back end was called on, to see whether
// they still run. Their names would not do: threads that the media back end
// starts from the sound thread take its name and may outlive it.
QMutex soundThreadsMutex;
QSet<pid_t> soundThreadIds;

void noteSoundThread()
{
    QMutexLocker lock(&soundThreadsMutex);
    soundThreadIds.insert(gettid());
}

// A stopped thread leaves /proc a moment after its QThread::wait() has
// returned.
int soundThreadsRunning()
{
    QMutexLocker lock(&soundThreadsMutex);
    return int(std::count_if(soundThreadIds.cbegin(), soundThreadIds.cend(),
        [](pid_t id) { return QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(id)); }));
}

// A back end that records what reaches it and, while gated, holds every
// call in it, as a media back end that is slow to start does.
class FakeBackend final : public SoundBackend
{
public:
    struct Start
    {
        int player;
        QString path;
    };

    class Player final : public SoundPlayer
    {
    public:
        Player(FakeBackend &backend, int index)
            : m_backend(backend)
            , m_index(index)
        { }
        ~Player() override { m_backend.playerGone(); }
        bool idle() const override
        {
            ++m_backend.idleAsked;
            return !busy;
        }
        void start(const QString &path) override
        {
            m_backend.pass();
            busy = true;
            m_backend.started(m_index, path);
        }
        // Playing until the test ends it.
        std::atomic_bool busy = false;

    private:
        FakeBackend &m_backend;
        int m_index;
    };

    std::atomic_bool output = true;
    std::atomic_int outputAsked = 0;
    std::atomic_int idleAsked = 0;
    std::atomic_int created = 0;
    std::atomic_int alive = 0;
    std::atomic_int goneOnSoundThread = 0;
    // Set while a call waits at the gate.
    std::atomic_bool waiting = false;

    bool hasOutput() override
    {
        noteThread();
        ++outputAsked;
        return output;
    }
    std::unique_ptr<SoundPlayer> createPlayer() override
    {
        noteThread();
        pass();
        auto player = std::make_unique<Player>(*this, created++);
        ++alive;
        QMutexLocker lock(&m_mutex);
        m_players.append(player.get());
        return player;
    }

    void close() { m_gated = true; }
    void open()
    {
        m_gated = false;
        m_gate.release(1000);
    }
    QList<Start> starts() const
    {
        QMutexLocker lock(&m_mutex);
        return m_starts;
    }
    QStringList startedPaths() const
    {
        QStringList paths;
        for (const Start &start : starts())
            paths.append(start.path);
        return paths;
    }
    void end(int player)
    {
        QMutexLocker lock(&m_mutex);
        m_players.at(player)->busy = false;
    }

private:
    void noteThread()
    {
        if (QThread::currentThread() == m_guiThread)
            backendOnGuiThread = true;
        else
            noteSoundThread();
    }
    void pass()
    {
        if (!m_gated)
            return;
        waiting = true;
        // Bounded, so a pool that waited for us fails instead of hanging.
        m_gate.tryAcquire(1, 30000);
        waiting = false;
    }
    void started(int player, const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        m_starts.append({ player, path });
    }
    void playerGone()
    {
        if (QThread::currentThread() != m_guiThread)
            ++goneOnSoundThread;
        --alive;
    }

    // Made there; the application object may be gone when a player goes.
    QThread *const m_guiThread = QThread::currentThread();
    std::atomic_bool m_gated = false;
    QSemaphore m_gate;
    mutable QMutex m_mutex;
    QList<Start> m_starts;
    QList<Player *> m_players;
};

// A silent wav file: 8 kHz, 16-bit mono, `samples` long.
QByteArray wavBytes(quint32 samples = 4)
{
    QByteArray header(
        "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0"
        "data\0\0\0\0",
        44);
    qToLittleEndian<quint32>(36 + 2 * samples, header.data() + 4);
    qToLittleEndian<quint32>(2 * samples, header.data() + 40);
    return header + QByteArray(2 * samples, '\0');
}
} // namespace

class SoundPoolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void warmsUpAfterTheFirstPaint();
    void playReturnsWhileTheBackEndIsStuck();
    void playJudgesTheFile_data();
    void playJudgesTheFile();
    void soundsOverlapAndNoneIsCut();
    void withoutOutputNothingPlays();
    void shutdownDeletesPlayersOnTheSoundThread();
    void slowBackEndDoesNotHoldUpShutdown();
    void quittingStopsTheThread();
    void theApplicationGoingStopsTheThread();
    void qtBackEndStartsAndStops();
    void qtBackEndPlaysToTheEnd();
    void moduleLoadsFromTheRuntimesFolder();
    void withoutTheModuleNothingPlays();

private:
    QString file(const QString &name, const QByteArray &content = wavBytes());
    // Plays a sound that surely reaches the back end and waits until it has,
    // so everything asked for before it has been dealt with.
    void settle(SoundPool &pool, FakeBackend &fake);

    QTemporaryDir m_dir;
    int m_settles = 0;
};

void SoundPoolTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void SoundPoolTest::cleanup()
{
    QVERIFY2(
        !backendOnGuiThread.exchange(false), "the back end was called on the interface's thread");
    QTRY_COMPARE(soundThreadsRunning(), 0);
    {
        QMutexLocker lock(&soundThreadsMutex);
        soundThreadIds.clear();
    }
    // Lets a thread left behind delete itself.
    QCoreApplication::processEvents();
}

QString SoundPoolTest::file(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile out(path);
    if (!out.exists() && out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}

void SoundPoolTest::settle(SoundPool &pool, FakeBackend &fake)
{
    const QString marker = file(QStringLiteral("settle%1.wav").arg(++m_settles));
    QVERIFY(pool.play(marker));
    QTRY_VERIFY(fake.startedPaths().contains(marker));
}

// Should hold the sounds of the start-up until the warm-up that the first
// picture's paint brings (as the program wires it), and play them then.
void SoundPoolTest::warmsUpAfterTheFirstPaint()
{
    FakeBackend fake;
    SoundPool pool(&fake);
    pool.holdUntilWarmUp();
    Seams::setSound(&pool);
    QCoreApplication::processEvents();
    QCOMPARE(fake.outputAsked, 0);

    // Asked for before the first picture's paint: judged at once, but the
    // back end is not started until the warm-up after that paint.
    const QString first = file(QStringLiteral("Erster.wav"));
    QVERIFY(pool.play(first));
    QVERIFY(!pool.play(m_dir.filePath(QStringLiteral("Fehlt.wav"))));
    // Time for a sound thread to act on a request had one been posted.
    QThread::msleep(100);
    QCOMPARE(fake.outputAsked, 0);
    QVERIFY(fake.starts().isEmpty());
    pool.warmUp();
    QTRY_COMPARE(fake.created, 1);
    QTRY_COMPARE(fake.startedPaths(), QStringList { first });
    // The warm player served it.
    QCOMPARE(fake.created, 1);
    Seams::setSound(nullptr);
}

void SoundPoolTest::playReturnsWhileTheBackEndIsStuck()
{
    FakeBackend fake;
    SoundPool pool(&fake);
    const QString sound = file(QStringLiteral("Hund.wav"));
    fake.close();

    QVERIFY(pool.play(sound));
    QTRY_VERIFY(fake.waiting);
    for (int i = 0; i < 3; ++i)
        QVERIFY(pool.play(sound));
    QVERIFY(fake.starts().isEmpty());

    fake.open();
    QTRY_COMPARE(fake.starts().size(), 4);
}

void SoundPoolTest::playJudgesTheFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("sound");
    // An MP3 with a tag in front, as most carry.
    QTest::newRow("wav") << file(QStringLiteral("Katze.wav")) << true;
    QTest::newRow("mp3") << file(QStringLiteral("Maus.mp3"),
        QByteArray("ID3\x03\0\0\0\0\0\x0a", 10) + QByteArray(10, '\0')
            + QByteArray("\xff\xfb\x90\x64", 4) + QByteArray(413, '\0'))
                         << true;
    QTest::newRow("text named wav") << file(QStringLiteral("Text.wav"), "just words\n") << false;
    QTest::newRow("empty file") << file(QStringLiteral("Leer.wav"), QByteArray()) << false;
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("Fehlt.wav")) << false;
    QTest::newRow("folder") << m_dir.path() << false;
    QTest::newRow("empty path") << QString() << false;
}

// Should return the judgement at once and hand only sounds to the back end.
void SoundPoolTest::playJudgesTheFile()
{
    QFETCH(QString, path);
    QFETCH(bool, sound);
    FakeBackend fake;
    SoundPool pool(&fake);

    QCOMPARE(pool.play(path), sound);
    CHECK_CALL(settle(pool, fake));
    QCOMPARE(fake.startedPaths().contains(path), sound);
}

void SoundPoolTest::soundsOverlapAndNoneIsCut()
{
    FakeBackend fake;
    SoundPool pool(&fake);
    QStringList sounds;
    for (int i = 0; i < SoundPool::Size + 2; ++i)
        sounds.append(file(QStringLiteral("s%1.wav").arg(i)));

    for (int i = 0; i < SoundPool::Size; ++i)
        QVERIFY(pool.play(sounds.at(i)));
    QTRY_COMPARE(fake.starts().size(), SoundPool::Size);
    QCOMPARE(fake.created, SoundPool::Size);

    // All busy: the newest request is dropped, every playing sound goes on.
    // Once each player has been asked, the request has been judged.
    const int asked = fake.idleAsked;
    QVERIFY(pool.play(sounds.at(SoundPool::Size)));
    QTRY_VERIFY(fake.idleAsked >= asked + SoundPool::Size);
    QCOMPARE(fake.starts().size(), SoundPool::Size);
    QCOMPARE(fake.created, SoundPool::Size);

    // A player that has finished takes the next one.
    fake.end(2);
    QVERIFY(pool.play(sounds.at(SoundPool::Size + 1)));
    QTRY_COMPARE(fake.starts().size(), SoundPool::Size + 1);
    QCOMPARE(fake.starts().last().player, 2);
    QCOMPARE(fake.starts().last().path, sounds.at(SoundPool::Size + 1));
    QCOMPARE(fake.created, SoundPool::Size);
}

// Should also say once, with the reason, that the game is silent.
void SoundPoolTest::withoutOutputNothingPlays()
{
    FakeBackend fake;
    fake.output = false;
    SoundPool pool(&fake);
    const QRegularExpression told(
        QStringLiteral("^Tirolla plays without sound: there is no audio output device$"));
    QTest::ignoreMessage(QtWarningMsg, told);
    QTest::failOnWarning(told);

    QVERIFY(pool.play(file(QStringLiteral("Hund.wav"))));
    QVERIFY(pool.play(file(QStringLiteral("Katze.wav"))));
    QTRY_COMPARE(fake.outputAsked, 2);
    pool.shutdown();
    QCOMPARE(fake.created, 0);
    QVERIFY(fake.starts().isEmpty());
}

void SoundPoolTest::shutdownDeletesPlayersOnTheSoundThread()
{
    FakeBackend fake;
    SoundPool pool(&fake);
    for (const char *name : { "a", "b", "c" })
        pool.play(file(QString::fromLatin1(name) + QStringLiteral(".wav")));
    QTRY_COMPARE(fake.starts().size(), 3);

    pool.shutdown();
    QCOMPARE(fake.alive, 0);
    QCOMPARE(fake.goneOnSoundThread, 3);
    QTRY_COMPARE(soundThreadsRunning(), 0);

    // Asked for while quitting: judged, not played, no new thread.
    QVERIFY(pool.play(file(QStringLiteral("a.wav"))));
    QVERIFY(!pool.play(m_dir.filePath(QStringLiteral("Fehlt.wav"))));
    pool.warmUp();
    pool.shutdown();
    QCoreApplication::processEvents();
    QCOMPARE(soundThreadsRunning(), 0);
    QCOMPARE(fake.starts().size(), 3);
    QCOMPARE(fake.created, 3);
}

void SoundPoolTest::slowBackEndDoesNotHoldUpShutdown()
{
    FakeBackend fake;
    SoundPool pool(&fake, std::chrono::milliseconds(50));
    fake.close();
    for (int i = 0; i < 5; ++i)
        pool.play(file(QStringLiteral("Hund.wav")));
    QTRY_VERIFY(fake.waiting);

    // Returns although the back end holds on; the thread ends by itself once
    // it lets go, dropping the sounds still pending.
    pool.shutdown();
    QCOMPARE(soundThreadsRunning(), 1);
    fake.open();
    QTRY_COMPARE(soundThreadsRunning(), 0);
    QCOMPARE(fake.alive, 0);
    QCOMPARE(fake.starts().size(), 1);
}

void SoundPoolTest::quittingStopsTheThread()
{
    FakeBackend fake;
    SoundPool pool(&fake);
    pool.play(file(QStringLiteral("a.wav")));
    pool.play(file(QStringLiteral("b.wav")));
    QTRY_COMPARE(fake.starts().size(), 2);

    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(fake.alive, 0);
    QTRY_COMPARE(soundThreadsRunning(), 0);
    QVERIFY(pool.play(file(QStringLiteral("c.wav"))));
    QCoreApplication::processEvents();
    QCOMPARE(fake.starts().size(), 2);
}

// In a process of its own, since the application object goes.
void SoundPoolTest::theApplicationGoingStopsTheThread()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--application-goes") });
    QVERIFY(child.waitForFinished(120000));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
        child.readAllStandardError().constData());
}

// A sound asked for by objects that go with the application, before and
// after the sound thread.
class PlaysWhenGone : public QObject
{
public:
    PlaysWhenGone(SoundPool &pool, const QString &path, QObject *parent)
        : QObject(parent)
        , m_pool(pool)
        , m_path(path)
    { }
    ~PlaysWhenGone() override { m_pool.play(m_path); }

private:
    SoundPool &m_pool;
    QString m_path;
};

// Sounds play when the application object goes, without quitting first
// (as in tests): the thread stops before it is gone, the players go on the
// sound thread.
int applicationGoes(int argc, char **argv)
{
    FakeBackend fake;
    SoundPool pool(&fake, std::chrono::seconds(30));
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("Hund.wav"));
    QFile out(sound);
    if (!out.open(QIODevice::WriteOnly) || out.write(wavBytes()) <= 0)
        return 2;
    out.close();
    {
        QApplication app(argc, argv);
        new PlaysWhenGone(pool, sound, &app);
        for (int i = 0; i < 3; ++i)
            pool.play(sound);
        new PlaysWhenGone(pool, sound, &app);
        QDeadlineTimer deadline(60000);
        while (fake.starts().size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const bool clean = fake.starts().size() == 3 && fake.alive == 0 && fake.goneOnSoundThread == 3;
    std::fprintf(stderr, "starts %d, players alive %d, gone on the sound thread %d\n",
        int(fake.starts().size()), int(fake.alive), int(fake.goneOnSoundThread));
    return clean ? 0 : 1;
}

// Whatever this machine has (no audio device on CI): nothing fails, and the
// thread stops.
void SoundPoolTest::qtBackEndStartsAndStops()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("did not stop in time")));
    SoundPool pool(&qtSoundBackend(), std::chrono::seconds(20));
    pool.warmUp();
    QVERIFY(pool.play(file(QStringLiteral("Hund.wav"))));
    QVERIFY(pool.play(file(QStringLiteral("Katze.wav"))));
    pool.shutdown();
}

// Where there is a device (the null-sink run of this test gives one), Qt
// Multimedia's own back end (FFmpeg from Qt 6.5, GStreamer before) plays a
// sound through to its end.
void SoundPoolTest::qtBackEndPlaysToTheEnd()
{
    if (!qtSoundBackend().hasOutput())
        QSKIP("no audio output device");
    const std::unique_ptr<SoundPlayer> player = qtSoundBackend().createPlayer();
    player->start(file(QStringLiteral("Half a second.wav"), wavBytes(4000)));
    QTRY_VERIFY_WITH_TIMEOUT(!player->idle(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(player->idle(), 10000);
}

// The runtime loads Qt Multimedia from the module beside it; an empty
// folder gives the reason instead.
void SoundPoolTest::moduleLoadsFromTheRuntimesFolder()
{
    QTemporaryDir empty;
    QString error;
    QCOMPARE(loadSoundModule(empty.path(), &error), nullptr);
    QVERIFY2(error.contains(QLatin1String("libTirollaSound")), qPrintable(error));
    SoundBackend *backend = loadSoundModule(QStringLiteral(TIROLLA_SOUND_FOLDER), &error);
    QVERIFY2(backend, qPrintable(error));
    QVERIFY(backend != &qtSoundBackend());
    backend->hasOutput();
}

// This test program has no module beside it, as a runtime whose module was
// removed: the platform back end has no output, and names the module.
void SoundPoolTest::withoutTheModuleNothingPlays()
{
    QVERIFY(!platformSoundBackend().hasOutput());
    QVERIFY(!platformSoundBackend().hasOutput());
    QVERIFY(!platformSoundBackend().createPlayer());
    const QString reason = platformSoundBackend().noOutputReason();
    QVERIFY2(reason.contains(QLatin1String("sound module cannot be loaded")), qPrintable(reason));
    QVERIFY2(reason.contains(QLatin1String("libTirollaSound")), qPrintable(reason));
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--application-goes") == 0)
        return applicationGoes(argc, argv);
    QApplication app(argc, argv);
    SoundPoolTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_soundpool.moc"
