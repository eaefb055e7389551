// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Wiring.h"
#include "core/Shared.h"
#include "core/SoundPool.h"
#include "core/Startup.h"
#include "games/AfterPaint.h"
#include "games/GameWindow.h"
#include "games/PictureGame.h"
#include "shell/App.h"
#include "unihelp/UniHelpEngine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Marks the first paint of a picture game that draws a picture: when the
// paint of its window begins, and once that paint has been handled (and so
// handed to the window system). Installed last, it sees the paint before
// the work that waits for it, so that work is not counted.
class FirstPictureWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && showsPicture(watched)) {
            QCoreApplication::instance()->removeEventFilter(this);
            StartupMark("first picture paint begins");
            QTimer::singleShot(0, this, [this] {
                StartupMark("first picture painted");
                deleteLater();
            });
        }
        return false;
    }

private:
    // The game window or its canvas, whichever paints first.
    static bool showsPicture(QObject *watched)
    {
        if (!watched->isWidgetType())
            return false;
        const auto *game = qobject_cast<PictureGame *>(static_cast<QWidget *>(watched)->window());
        return game && !game->AktPic.isNull()
            && (watched == game || watched->objectName() == QLatin1String("Bild"));
    }
};

} // namespace

void WireAfterFirstPaint(app &application)
{
    SoundPool::warmUpAfterFirstPaint();
    // The help pages are not needed for the first picture.
    QObject::connect(&application, &app::opened, &application, [&application] {
        GameWindow *window = application.currentGameWindow();
        if (!window || !HilfeEngine)
            return;
        RunAfterFirstPaint(window, [engine = QPointer<UniHelpEngine>(HilfeEngine)] {
            if (engine)
                engine->unpack();
        });
    });
}

void WireStartupMarks()
{
    if (!lcStartup().isDebugEnabled())
        return;
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstPictureWatch(application));
}
