// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Wiring.h"
#include "core/Platform.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "core/SoundPool.h"
#include "games/GameWindow.h"
#include "pictures/Pictures.h"
#include "shell/App.h"
#include "unihelp/UniHelpEngine.h"

namespace {

// None of it is needed for the first picture, and the unpacking and the
// sound's warm-up would compete with it.
class StartupWork : public QObject
{
public:
    using QObject::QObject;

    void afterFirstPicture()
    {
        if (m_done)
            return;
        m_done = true;
        // What the start gains by it, the games would pay for in memory.
        Platform::growHeapsInLargerSteps(false);
        HoldPictureReleases(false);
        if (HilfeEngine)
            HilfeEngine->unpack();
        // The real pool, not a test's stand-in.
        if (auto *pool = dynamic_cast<SoundPool *>(&Seams::sound()))
            pool->warmUp();
    }

private:
    bool m_done = false;
};

} // namespace

void WireAfterFirstPaint(app &application)
{
    if (auto *pool = dynamic_cast<SoundPool *>(&Seams::sound()))
        pool->holdUntilWarmUp();
    auto *work = new StartupWork(&application);
    QObject::connect(&application, &app::opened, work, [&application, work] {
        if (GameWindow *window = application.currentGameWindow())
            QObject::connect(window, &GameWindow::firstPainted, work,
                &StartupWork::afterFirstPicture, Qt::UniqueConnection);
    });
}
