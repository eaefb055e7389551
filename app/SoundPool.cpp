// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SoundPool.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QTimer>
#include <QUrl>

// Plays each sound on an idle player, adding players up to a fixed limit. The players are direct
// children of one owner object, so its child list is the pool and no second list can disagree with
// it. A hook run at application start watches for the first paint and then queues the warm-up;
// play() works without it, since the owner and players are also made on demand.
Q_LOGGING_CATEGORY(lcSound, "tirolla.sound", QtWarningMsg)

namespace {
constexpr int PoolSize = 4;

// Waits for the first paint of any window, then warms the real pool up (not
// a test's stand-in), so nothing slow runs before the child sees a picture.
class FirstPaintWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            // Removed at once, so that later paints cannot queue a second warm-up.
            QCoreApplication::instance()->removeEventFilter(this);
            // The paint is not yet handled here; the zero timer runs from the event loop
            // afterwards. Its context is the application because this watcher is about to be
            // deleted.
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                if (auto *pool = dynamic_cast<SoundPool *>(&Seams::sound()))
                    pool->warmUp();
            });
            deleteLater();
        }
        return false;
    }
};

void watchFirstPaint()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintWatch(app));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)

class SoundPool::Player : public QObject
{
public:
    explicit Player(QObject *parent)
        : QObject(parent)
    {
        m_player.setAudioOutput(&m_output);
    }
    bool idle() const { return m_player.playbackState() == QMediaPlayer::StoppedState; }
    void start(const QString &path)
    {
        // Stopping rewinds, so the same file starts again from its beginning.
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }

private:
    // Declared before the player, so it is destroyed after the player that uses it.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

bool SoundPool::isSoundFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    static const QMimeDatabase db;
    // Matching by content ignores the file name's extension.
    const QMimeType type = db.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("audio/"));
}

void SoundPool::warmUp()
{
    if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty())
        return;
    ensureOwner();
    // Player has no Q_OBJECT, so this search matches any direct child: parent nothing but players
    // to the owner.
    if (m_owner->findChildren<Player *>(Qt::FindDirectChildrenOnly).isEmpty())
        new Player(m_owner);
}

void SoundPool::ensureOwner()
{
    // The pointer turns null when the application deletes the owner, and the next call starts an
    // empty pool.
    if (!m_owner) {
        m_owner = new QObject(QCoreApplication::instance());
        m_next = 0;
    }
}

SoundPool::Player *SoundPool::freePlayer()
{
    ensureOwner();
    const auto players = m_owner->findChildren<Player *>(Qt::FindDirectChildrenOnly);
    for (Player *player : players) {
        if (player->idle())
            return player;
    }
    if (players.size() < PoolSize)
        return new Player(m_owner);
    // All busy: cut the oldest short rather than wait.
    m_next = (m_next + 1) % players.size();
    return players.at(m_next);
}

// False means only that the file is not a readable sound; without an audio output the result is
// still true.
bool SoundPool::play(const QString &path)
{
    if (!isSoundFile(path))
        return false;
    if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) {
        qCDebug(lcSound) << "no audio output; not playing" << path;
        return true;
    }
    freePlayer()->start(path);
    return true;
}
