// SPDX-License-Identifier: GPL-3.0-or-later
// Sound through Qt Multimedia with its default back end.
#include "core/QtSoundBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// The players live on the sound thread, whose Qt event loop runs on a GLib
// context of its own: the GStreamer pipelines attach their bus watches to
// it, so their messages are handled there too. The PulseAudio device list
// behind QMediaDevices is guarded by locks and may be read from any thread.
class QtSoundPlayer final : public SoundPlayer
{
public:
    QtSoundPlayer() { m_player.setAudioOutput(&m_output); }
    bool idle() const override { return m_player.playbackState() == QMediaPlayer::StoppedState; }
    void start(const QString &path) override
    {
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

class QtSoundBackend final : public SoundBackend
{
public:
    bool hasOutput() override { return !QMediaDevices::audioOutputs().isEmpty(); }
    QString noOutputReason() override
    {
        return QStringLiteral("Qt Multimedia finds no audio output device (no sound server "
                              "such as PulseAudio or PipeWire answers, or there is no sound card)");
    }
    std::unique_ptr<SoundPlayer> createPlayer() override
    {
        return std::make_unique<QtSoundPlayer>();
    }
};

} // namespace

SoundBackend &qtSoundBackend()
{
    static QtSoundBackend backend;
    return backend;
}

SoundBackend *TirollaSoundBackend()
{
    return &qtSoundBackend();
}
