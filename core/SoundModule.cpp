// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's sound back end on Linux: the Qt Multimedia module beside
// the runtime, loaded when the sound thread first asks for it.
#include "core/Platform.h"
#include "core/SoundPool.h"

#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)

namespace {

// Stands in when the module cannot be loaded: nothing plays.
class SilentBackend final : public SoundBackend
{
public:
    bool hasOutput() override { return false; }
    std::unique_ptr<SoundPlayer> createPlayer() override { return nullptr; }
};

// Loads the module once, on first use; the sound thread is the only caller.
class ModuleBackend final : public SoundBackend
{
public:
    bool hasOutput() override { return backend().hasOutput(); }
    QString noOutputReason() override
    {
        if (&backend() == &m_silent)
            return QStringLiteral("its sound module cannot be loaded (%1)").arg(m_loadError);
        return backend().noOutputReason();
    }
    std::unique_ptr<SoundPlayer> createPlayer() override { return backend().createPlayer(); }

private:
    SoundBackend &backend()
    {
        if (!m_backend) {
            m_backend = loadSoundModule(Platform::runtimeFolder(), &m_loadError);
            if (!m_backend) {
                qCDebug(lcSound).noquote() << "no sound module:" << m_loadError;
                m_backend = &m_silent;
            }
        }
        return *m_backend;
    }

    SoundBackend *m_backend = nullptr;
    SilentBackend m_silent;
    QString m_loadError;
};

} // namespace

SoundBackend *loadSoundModule(const QString &folder, QString *error)
{
    using Entry = SoundBackend *(*)();
    // Stays loaded when the object goes: Qt Multimedia keeps threads and
    // callbacks of its own.
    QLibrary module(QDir(folder).filePath(QStringLiteral(TIROLLA_SOUND_MODULE)));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<Entry>(module.resolve("TirollaSoundBackend"));
    if (!entry) {
        if (error)
            *error = module.errorString();
        return nullptr;
    }
    return entry();
}

SoundBackend &platformSoundBackend()
{
    static ModuleBackend backend;
    return backend;
}
