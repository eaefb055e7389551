// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameWindow.h"
#include "core/Menu.h"
#include "core/Platform.h"
#include "core/ScreenAwake.h"
#include "core/Shared.h"
#include "core/Startup.h"
#include "games/GameRoutines.h"
#include "games/ScreenCovers.h"

#include <QAction>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// The part of the window below the menu bar.
class ClientArea : public QWidget
{
public:
    explicit ClientArea(GameWindow *window)
        : QWidget(window)
        , m_window(window)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        m_window->paintBegins();
        QPainter g(this);
        m_window->Event_Paint(g);
    }
    void resizeEvent(QResizeEvent *) override { m_window->Event_Resize(); }

private:
    GameWindow *m_window;
};

// Whether the platform's backing store holds its image in this process from
// the moment it is sized: X11's and Windows' raster stores and the offscreen
// one do. Wayland's makes its buffers only when a paint begins, and has no
// paint device before that.
bool imageBeforeFirstPaint()
{
    static const bool known = [] {
        const QString platform = QGuiApplication::platformName();
        return platform == u"xcb" || platform == u"windows" || platform == u"offscreen";
    }();
    return known;
}

} // namespace

GameWindow::GameWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Tirolla"));
    resize(800, 600);

    m_menu = new Menu(this);
    m_area = new ClientArea(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The screen sets the size; children do not.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_area);

    // A hidden menu bar's shortcuts do not fire; through the window they
    // do, so full screen never traps the user.
    addActions(m_menu->commandItems());
    AddMenuHandlers();
    m_covers = new ScreenCovers(this, [this] { return backgroundColour(); });
    // Installed after the menu bar's own filter, so it sees the keys first.
    installEventFilter(this);
}

void GameWindow::openGame()
{
    // At the screen's size from the start, so the first picture is read at
    // the size it is shown, before the window system confirms full screen.
    if (QScreen *target = screen())
        setGeometry(target->geometry());
    startOpeningRead();
    // While the picture is read: the backing store, made before the window
    // is shown (after, the window system is busy mapping it and the store's
    // round trip to it takes three times as long), then the wait for the
    // font configuration (read on a thread since the start), which the
    // layout needs.
    create();
    prepareBackingStore();
    Platform::awaitFontConfiguration();
    prepareOpen();
    showFullScreen();
    Event_Open();
    // The other screens after the game's own: its first picture goes first.
    m_covers->open();
}

void GameWindow::prepareBackingStore()
{
    // The first paint writes every pixel of the memory the window system
    // shares with the window, fresh pages all of them. Asked for in a few
    // calls they come much faster than one fault at a time, on other threads
    // while the window is laid out and shown.
    QBackingStore *store = backingStore();
    if (!store || store->size() == size() || !imageBeforeFirstPaint())
        return;
    store->resize(size());
    const QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    const uchar *bits = image->constBits();
    const qsizetype bytes = image->sizeInBytes();
    // In parts: faults on different pages of one mapping do not wait for
    // one another.
    constexpr qsizetype PartBytes = 2 << 20;
    const int parts = int(
        std::clamp<qsizetype>(bytes / PartBytes, 1, std::max(1, QThread::idealThreadCount() / 5)));
    const auto part = [bits, bytes, parts](int k) {
        const qsizetype from = bytes * k / parts;
        Platform::prepareForWriting(bits + from, bytes * (k + 1) / parts - from);
    };
    // Not waited for here: the opening's steps and the wait for the picture
    // go on meanwhile, and the first paint waits for the pages.
    for (int k = 0; k < parts; ++k)
        m_storePages.addFuture(QtConcurrent::run(part, k));
}

void GameWindow::paintBegins()
{
    if (m_paintBegun)
        return;
    m_paintBegun = true;
    m_storePages.waitForFinished();
    StartupMark("first picture paint begins");
    // After this paint has been handled, and so handed to the window system.
    QTimer::singleShot(0, this, &GameWindow::afterFirstPaint);
}

void GameWindow::afterFirstPaint()
{
    m_painted = true;
    // Measured up to here: the work below is not the picture's.
    StartupMark("first picture painted");
    auto readsAhead = std::exchange(m_readsAhead, {});
    // Closed in the meantime: nothing to get ready for.
    if (!isVisible())
        return;
    // In this order. The keyboard grab waits for the window system's
    // answer, and so for it to draw everything handed to it before: the
    // picture has gone first.
    captureKeys(wantsKeys());
    // The start-up's own work, once a run: the help pages are unpacked, the
    // sound's back end warms up.
    Q_EMIT firstPainted();
    // The pictures that may come next.
    for (auto &read : readsAhead)
        read();
}

void GameWindow::readAheadAfterFirstPaint(std::function<void()> read)
{
    if (m_painted)
        read();
    else
        m_readsAhead.push_back(std::move(read));
}

void GameWindow::closeGame()
{
    Event_Close();
    m_covers->close();
    m_closingByApp = true;
    close();
    m_closingByApp = false;
}

bool GameWindow::Event_KeyDown(const QString &)
{
    return false;
}

bool GameWindow::Event_MouseDown(int, int)
{
    return false;
}

void GameWindow::Event_Paint(QPainter &) { }

void GameWindow::Bild_Paint(int, QPainter &) { }

bool GameWindow::Bild_KeyDown(int, const QString &)
{
    return false;
}

bool GameWindow::Bild_MouseDown(int, int, int)
{
    return false;
}

void GameWindow::AddMenuHandlers()
{
    if (QAction *fullscreen = m_menu->item(QStringLiteral("AblageFullscreen")))
        connect(fullscreen, &QAction::triggered, this, [this] { _AblageFullscreen_Action(); });
}

bool GameWindow::_AblageFullscreen_Action()
{
    PrefVollbild = m_menu->isVisibleTo(this);
    m_menu->setVisible(!PrefVollbild);
    return false;
}

void GameWindow::SetzeHintergrund()
{
    AktFarbe = BackgroundColour(RandomIndex(4));
    m_covers->update();
}

QColor GameWindow::backgroundColour() const
{
    return palette().color(QPalette::Window);
}

void GameWindow::showMenuBarPerFullScreen()
{
    m_menu->setVisible(!PrefVollbild);
    // The client area takes or gives the bar's height now, not at the next
    // layout pass, so what a game lays out next is laid out for that size.
    if (layout())
        layout()->activate();
}

void GameWindow::keyPressEvent(QKeyEvent *event)
{
    const QString key = KeyText(*event);
    if (key.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    Event_KeyDown(key);
}

void GameWindow::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    Event_MouseDown(at.x(), at.y());
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    // Only the application closes a game window; a window manager's close
    // request (or a toddler's Alt+F4) is ignored.
    if (m_closingByApp)
        event->accept();
    else
        event->ignore();
}

bool GameWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A bare Alt or F10 would give the menu bar the keyboard, and the arrow
    // keys and Return would then reach Quit: a child at the keys must not.
    // The grown-up's shortcuts and the mouse still reach the menus.
    if (watched == this && IsMenuKey(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool GameWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowUnblocked:
        captureKeys(wantsKeys());
        break;
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
    case QEvent::Hide:
        // A dialog opened from the game, or another window the grown-up
        // clicked, gets the keyboard.
        captureKeys(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void GameWindow::captureKeys(bool on)
{
    // The screen stays awake exactly while the child has the keys.
    if (!on) {
        setKeyCapture(false);
        ScreenAwake::hold(this, false);
        return;
    }
    // Not before the first picture is on the screen (afterFirstPaint).
    if (!m_painted)
        return;
    setKeyCapture(true);
    ScreenAwake::hold(this, true);
}

bool GameWindow::wantsKeys() const
{
    // A window system may leave a game active under its dialog (sway gives
    // no focus to a window opened over a full-screen one): the dialog is
    // the grown-up's, and so are the keys.
    return isActiveWindow() && isFullScreen() && !QGuiApplication::modalWindow();
}

void GameWindow::setKeyCapture(bool on)
{
    if (on == m_capturing)
        return;
    // A refused grab is asked for again at the next activation.
    m_capturing = Platform::captureKeyboard(this, on);
}

bool GameWindow::focusNextPrevChild(bool)
{
    // Tab is a key like any other in the games.
    return false;
}

GameCanvas::GameCanvas(GameWindow *window, int index, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
}

void GameCanvas::paintEvent(QPaintEvent *)
{
    m_window->paintBegins();
    QPainter g(this);
    m_window->Bild_Paint(m_index, g);
}

void GameCanvas::keyPressEvent(QKeyEvent *event)
{
    const QString key = KeyText(*event);
    if (key.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_window->Bild_KeyDown(m_index, key);
}

void GameCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!m_window->Bild_MouseDown(m_index, at.x(), at.y()))
        event->ignore(); // on to the parent, and so to the window
}
