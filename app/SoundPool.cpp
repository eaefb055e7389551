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
#include <QUrl>

Q_LOGGING_CATEGORY(lcSound, "tirolla.sound", QtWarningMsg)

namespace {
constexpr int PoolSize = 4;
}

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
        m_player.stop();
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

bool SoundPool::isSoundFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("audio/"));
}

SoundPool::Player *SoundPool::freePlayer()
{
    if (!m_owner) {
        m_owner = new QObject(QCoreApplication::instance());
        m_next = 0;
    }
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
