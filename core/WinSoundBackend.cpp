// SPDX-License-Identifier: GPL-3.0-or-later
// Sound on Windows through the system's media control interface, which plays
// wav and mp3 with the codecs Windows has, one device per player.
#include "core/SoundPool.h"

#include <QDir>
#include <QLoggingCategory>

#include <windows.h>

#include <mmsystem.h>

// Turns each sound into text commands for the media control interface, addressed to one device per
// player by that player's alias. Starting a file closes the player's former device, opens the new
// file under the same alias and sends play. The open flag links these steps: status and close are
// only sent after an open that succeeded.
Q_DECLARE_LOGGING_CATEGORY(lcSound)

namespace {

bool mci(const QString &command, QString *answer = nullptr)
{
    wchar_t buffer[128] = {};
    const MCIERROR error = mciSendStringW(reinterpret_cast<const wchar_t *>(command.utf16()),
        buffer, static_cast<UINT>(std::size(buffer)), nullptr);
    if (answer)
        *answer = QString::fromWCharArray(buffer);
    if (error) {
        wchar_t text[256] = {};
        mciGetErrorStringW(error, text, static_cast<UINT>(std::size(text)));
        qCDebug(lcSound) << command << "failed:" << QString::fromWCharArray(text);
    }
    return error == 0;
}

class WinSoundPlayer final : public SoundPlayer
{
public:
    WinSoundPlayer()
        : m_alias(QStringLiteral("tirolla%1").arg(++s_players))
    { }
    ~WinSoundPlayer() override { closeDevice(); }

    // A failed query or any mode but "playing" counts as idle; a finished sound keeps its device
    // open until the next start or the destructor.
    bool idle() const override
    {
        QString mode;
        return !m_open || !mci(QStringLiteral("status ") + m_alias + QStringLiteral(" mode"), &mode)
            || mode != QLatin1String("playing");
    }

    void start(const QString &path) override
    {
        // Frees the alias first, since an open under an alias still in use fails.
        closeDevice();
        // The file name goes into a command string between quotes, which a
        // Windows file name cannot hold.
        const QString native = QDir::toNativeSeparators(path);
        if (native.contains(QLatin1Char('"')))
            return;
        m_open = mci(QStringLiteral("open \"") + native + QStringLiteral("\" type mpegvideo alias ")
            + m_alias);
        if (m_open)
            mci(QStringLiteral("play ") + m_alias);
    }

private:
    void closeDevice()
    {
        if (m_open)
            mci(QStringLiteral("close ") + m_alias);
        m_open = false;
    }

    // Counts up and is never lowered, so the aliases run tirolla1, tirolla2 and no two players
    // share one.
    static inline int s_players = 0;
    QString m_alias;
    bool m_open = false;
};

class WinSoundBackend final : public SoundBackend
{
public:
    bool hasOutput() override { return waveOutGetNumDevs() > 0; }
    std::unique_ptr<SoundPlayer> createPlayer() override
    {
        return std::make_unique<WinSoundPlayer>();
    }
};

} // namespace

SoundBackend &platformSoundBackend()
{
    static WinSoundBackend backend;
    return backend;
}
