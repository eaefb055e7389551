// SPDX-License-Identifier: GPL-3.0-or-later
// Plays sound files through a few media players on a thread of their own, so
// that sounds overlap and the interface never waits for the media back end.
#pragma once

#include "core/Seams.h"

#include <QPointer>
#include <QStringList>

#include <chrono>
#include <memory>

class SoundThread;

// One player of the media back end. Made, used and deleted on the sound
// thread only.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual bool idle() const = 0;
    // Starts the file; only called while idle.
    virtual void start(const QString &path) = 0;
};

// The media back end behind the pool; called on the sound thread only. Its
// first call may take long: that is the back end starting.
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;
    // Whether there is a device to play on; without one nothing plays.
    virtual bool hasOutput() = 0;
    // Why, when hasOutput() said there is none.
    virtual QString noOutputReason() { return QStringLiteral("there is no audio output device"); }
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
};

// The platform's media back end (Qt Multimedia, or on Windows the
// system's own player); lives for the whole run.
SoundBackend &platformSoundBackend();

#ifndef Q_OS_WIN
// Loads the Qt Multimedia module from `folder`; null,
// with the reason in `error`, when it cannot.
SoundBackend *loadSoundModule(const QString &folder, QString *error = nullptr);
#endif

class SoundPool final : public SoundOutput
{
public:
    // At most this many sounds overlap. A sound asked for while they all
    // play is dropped: one that plays is never cut, and key mashing cannot
    // pile up players.
    static constexpr int Size = 8;

    // `backend` (not owned) stands in for Qt Multimedia in tests. Shutting
    // down waits at most `shutdownWait` for the back end to let go.
    explicit SoundPool(SoundBackend *backend = nullptr,
        std::chrono::milliseconds shutdownWait = std::chrono::milliseconds(1500));
    ~SoundPool() override;
    SoundPool(const SoundPool &) = delete;
    SoundPool &operator=(const SoundPool &) = delete;

    // Judges the file here and hands it to the sound thread, never waiting
    // for it; while held for the warm-up, the sound waits for it.
    bool play(const QString &path) override;

    // Sounds asked for from now on wait for warmUp (at most a second), so
    // the back end does not start before the child sees a picture.
    void holdUntilWarmUp();
    // Starts the sound thread and on it the media back end with one idle
    // player, so the first sound does not wait for it, and plays the sounds
    // held for it. Done once, just after the first picture is on the screen.
    void warmUp();

    // Stops the sound thread: pending sounds are dropped, the players deleted
    // on it. Waits at most the shutdown wait, then leaves the thread to end
    // by itself. Later sounds are judged but not played. Also done when the
    // application is about to quit or goes.
    void shutdown();

    // Whether the file's content is audio, judged from its bytes.
    static bool isSoundFile(const QString &path);

private:
    SoundThread *soundThread();
    void hold(const QString &path);
    // Hands the held sounds on; from then on nothing is held.
    void releaseHeld();

    SoundBackend *m_backend;
    std::chrono::milliseconds m_shutdownWait;
    // Parented to the application, so the thread stops before it goes.
    QPointer<SoundThread> m_thread;
    QStringList m_held;
    bool m_holding = false;
    bool m_holdOver = false;
    // Context of the timer that ends the hold; parented to the application.
    QPointer<QObject> m_holdTimer;
};
