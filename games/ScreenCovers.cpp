// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/ScreenCovers.h"
#include "core/Platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Fills the screens other than the game's with borderless windows in the game's background colour,
// asked anew through a callback at each paint. ScreenCovers keeps a guarded pointer to each
// window, because a closed cover deletes itself. While m_open is set, a newly attached screen gets
// a cover; a detached screen has its cover closed and dropped from the list. Key presses that land
// on a cover go on to the game, while mouse clicks end there.
class Cover final : public QWidget
{
public:
    Cover(QWidget *game, QScreen *screen, const std::function<QColor()> &colour)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
        , m_game(game)
        , m_screen(screen)
        , m_colour(colour)
    {
        // Nothing deletes a cover explicitly; closing it does, which is why m_covers holds
        // QPointers that turn null by themselves.
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_QuitOnClose, false);
        // paintEvent fills the whole rectangle, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(game->windowTitle());
        // The grown-up's shortcuts, from wherever the keys come.
        addActions(game->actions());
        setScreen(screen);
        setGeometry(screen->geometry());
    }

    QScreen *coveredScreen() const { return m_screen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.fillRect(rect(), m_colour());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // A cover has no parent and may still get a key after the game widget is gone; the
        // QPointer is null by then.
        if (m_game)
            QCoreApplication::sendEvent(m_game, event);
    }
    void keyReleaseEvent(QKeyEvent *event) override { event->accept(); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    bool event(QEvent *event) override
    {
        // A window system that gives a clicked cover the focus must not
        // give the desktop its keys with it.
        switch (event->type()) {
        case QEvent::WindowActivate:
            m_holding = Platform::captureKeyboard(this, !QGuiApplication::modalWindow());
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            // Lets go only after a capture that reported success, so hiding a cover that holds
            // nothing makes no call.
            if (m_holding)
                m_holding = Platform::captureKeyboard(this, false);
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    QPointer<QWidget> m_game;
    // Serves as an identity to compare with; it is not dereferenced after construction.
    QScreen *m_screen;
    std::function<QColor()> m_colour;
    bool m_holding = false;
};

} // namespace

ScreenCovers::ScreenCovers(QWidget *game, std::function<QColor()> colour)
    : QObject(game)
    , m_game(game)
    , m_colour(std::move(colour))
{
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        if (m_open)
            cover(screen);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenCovers::uncover);
}

ScreenCovers::~ScreenCovers()
{
    // The covers are parentless windows, so destroying this object would not take them along.
    close();
}

void ScreenCovers::open()
{
    m_open = true;
    for (QScreen *screen : QGuiApplication::screens())
        cover(screen);
}

void ScreenCovers::close()
{
    m_open = false;
    // The list is emptied before the first cover closes, so the loop runs over its own copy and
    // m_covers holds no closing windows.
    for (const QPointer<QWidget> &cover : std::exchange(m_covers, {}))
        if (cover)
            cover->close();
}

void ScreenCovers::update()
{
    for (const QPointer<QWidget> &cover : m_covers)
        if (cover)
            cover->update();
}

std::vector<QWidget *> ScreenCovers::covers() const
{
    std::vector<QWidget *> shown;
    for (const QPointer<QWidget> &cover : m_covers)
        if (cover && cover->isVisible())
            shown.push_back(cover);
    return shown;
}

void ScreenCovers::cover(QScreen *screen)
{
    if (screen == m_game->screen())
        return;
    // Keeps one cover per screen when open() is called twice. The cast is valid because cover() is
    // the only place that adds to m_covers, and it adds Cover objects.
    const bool covered
        = std::any_of(m_covers.begin(), m_covers.end(), [screen](const QPointer<QWidget> &cover) {
              return cover && static_cast<Cover *>(cover.data())->coveredScreen() == screen;
          });
    if (covered)
        return;
    auto *cover = new Cover(m_game, screen, m_colour);
    m_covers.emplace_back(cover);
    // Shown as showFullScreen() shows, but not activated: the keys stay
    // with the game.
    cover->setWindowState(Qt::WindowFullScreen);
    cover->show();
}

void ScreenCovers::uncover(QScreen *screen)
{
    for (const QPointer<QWidget> &cover : m_covers)
        if (cover && static_cast<Cover *>(cover.data())->coveredScreen() == screen)
            cover->close();
    // A cover closed just above is hidden at once but deleted later, so its pointer is not null
    // yet; the visibility test catches it.
    m_covers.erase(
        std::remove_if(m_covers.begin(), m_covers.end(),
            [](const QPointer<QWidget> &cover) { return !cover || !cover->isVisible(); }),
        m_covers.end());
}
