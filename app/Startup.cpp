// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"
#include "games/PictureGame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcStartup, "tirolla.startup", QtWarningMsg)

void StartupMark(const char *step, std::chrono::steady_clock::time_point at)
{
    if (!lcStartup().isDebugEnabled())
        return;
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
    qCDebug(lcStartup, "%lld %s", static_cast<long long>(since.count()), step);
}

namespace {

// Marks the first paint of a picture game's canvas that draws a picture:
// when the paint begins, and once it has been handled (and so handed to the
// window system).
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
    static bool showsPicture(QObject *watched)
    {
        if (!watched->isWidgetType() || watched->objectName() != QLatin1String("Bild"))
            return false;
        const auto *game = qobject_cast<PictureGame *>(static_cast<QWidget *>(watched)->window());
        return game && !game->AktPic.isNull();
    }
};

// Only installed when the marks are wanted, so a normal run pays nothing.
void watchFirstPicture()
{
    if (!lcStartup().isDebugEnabled())
        return;
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new FirstPictureWatch(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPicture)
