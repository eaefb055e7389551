// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the runtime library, started through the same launcher:
// without arguments a bare full-screen window (what any Qt program started
// this way pays), with a picture path the plain way of showing it (the whole
// file decoded and scaled on every paint). Marks its first paint the way the
// runtime does when "tirolla.startup" is on.
#include "PictureProbe.h"
#include "shell/LauncherArguments.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

void mark(const char *step)
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "tirolla.startup: %lld %s\n", static_cast<long long>(now.count()), step);
    std::fflush(stderr);
}

class PlainWindow : public QWidget
{
public:
    explicit PlainWindow(const QString &picture)
        : m_picture(picture)
    {
        setWindowTitle(QStringLiteral("Tirolla"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.fillRect(rect(), QColor(193, 228, 235));
        if (!m_picture.isEmpty())
            DrawPicFitted(g, width(), height(), ReadPic(m_picture), 1.0);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [] { mark("first picture painted"); });
        }
    }

private:
    QString m_picture;
    bool m_painted = false;
};

} // namespace

extern "C" Q_DECL_EXPORT int MainExport(void *, void *, const char *commandLine, int, void *)
{
    mark("runtime entered");
    LauncherArguments arguments(commandLine);
    QApplication application(arguments.argc(), arguments.argv());
    mark("application made");
    PlainWindow window(arguments.words().value(0));
    if (QScreen *screen = window.screen())
        window.setGeometry(screen->geometry());
    window.showFullScreen();
    mark("window shown");
    return QApplication::exec();
}
