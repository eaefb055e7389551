// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/PictureGame.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"
#include "pictures/Pictures.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int AutoPlayPeriod = 10000;
constexpr int AutoPlayLimit = 10;

// The on-screen Quit button: its face drawn at its own size, anchored to
// the right and bottom edges of its parent.
class QuitButton : public QWidget
{
public:
    QuitButton(PictureGame *window, int right, int bottom, QWidget *parent)
        : QWidget(parent)
        , m_window(window)
        , m_right(right)
        , m_bottom(bottom)
    {
        setObjectName(QStringLiteral("EndeButton"));
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(56, 51);
        setCursor(Qt::PointingHandCursor);
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            move(parentWidget()->width() - width() - m_right,
                parentWidget()->height() - height() - m_bottom);
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.drawImage(0, 0, BuiltInPic(QStringLiteral("QuitButon.png")).image);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint at = event->position().toPoint();
        m_window->EndeButton_MouseDown(at.x(), at.y());
    }

private:
    PictureGame *m_window;
    int m_right;
    int m_bottom;
};

} // namespace

PictureGame::PictureGame(int quitRight, int quitBottom, QWidget *parent)
    : GameWindow(parent)
{
    Bild = new GameCanvas(this, 0, clientArea());
    Bild->setObjectName(QStringLiteral("Bild"));
    // It paints every pixel itself: the window's background is not painted
    // beneath it first, which at 4K is a 33 MB fill on every step.
    Bild->setAttribute(Qt::WA_OpaquePaintEvent);
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Bild);
    EndeButton = new QuitButton(this, quitRight, quitBottom, Bild);
}

void PictureGame::startOpeningRead()
{
    // The first picture is read while the window is laid out and shown; the
    // opening's display step then finds it read, or being read. The read
    // waits for the canvas's size only if the picture may need scaling.
    const QString path = openingPicture();
    if (path.isEmpty() || !CanMakeFileObject(path))
        return;
    // The canvas is never larger than the window.
    m_openingRead.emplace(path, size() * devicePixelRatioF());
}

void PictureGame::prepareOpen()
{
    if (!m_openingRead)
        return;
    // Laid out as the opening shows it. Hidden, the canvas gets its size
    // only from its own layout.
    showMenuBarPerFullScreen();
    if (clientArea()->layout())
        clientArea()->layout()->activate();
    std::exchange(m_openingRead, std::nullopt)->forBox(canvasBox());
}

void PictureGame::Event_Open()
{
    showQuitButtonPerPref();
    startNewSeries();
    showMenuBarPerFullScreen();
    firstDisplayStep();
    // Once the first picture is on the screen.
    readAheadOnCanvas(picturesToReadAhead());
}

QStringList PictureGame::picturesToReadAhead() const
{
    return QStringList(BildPfad.begin(), BildPfad.begin() + AnzahlBild);
}

QColor PictureGame::backgroundColour() const
{
    return AktFarbe.isValid() ? AktFarbe : GameWindow::backgroundColour();
}

void PictureGame::Bild_Paint(int, QPainter &g)
{
    // Before the first colour is drawn, the window's own background.
    g.fillRect(0, 0, Bild->width(), Bild->height(),
        AktFarbe.isValid() ? AktFarbe : Bild->palette().color(QPalette::Window));
    if (AktPic.isNull())
        return;
    // The canvas grew (full screen, the window manager's final size): read
    // the picture again rather than blow up a small decode.
    const QRect target
        = FitRect(Bild->width(), Bild->height(), AktPic.size.width(), AktPic.size.height(), 1.0);
    if (NeedsLargerDecode(AktPic, target)) {
        Picture larger = loadForCanvas(AktPic.path);
        if (!larger.isNull())
            AktPic = larger;
    }
    DrawPicFitted(g, Bild->width(), Bild->height(), AktPic, 1.0);
}

bool PictureGame::Bild_KeyDown(int, const QString &key)
{
    return Event_KeyDown(key);
}

bool PictureGame::EndeButton_MouseDown(int, int)
{
    Seams::quit().requestQuit();
    return false;
}

void PictureGame::showQuitButtonPerPref()
{
    EndeButton->setVisible(PrefZeigeEnde);
}

QSize PictureGame::canvasBox() const
{
    // In device pixels, so photos stay sharp on a high-density screen.
    return Bild->size() * Bild->devicePixelRatioF();
}

Picture PictureGame::loadForCanvas(const QString &path) const
{
    return LoadPic(path, canvasBox());
}

int DrawAhead::take(int count)
{
    // A list of another length (a new set) makes the drawn index meaningless.
    const int index = m_next >= 0 && m_count == count ? m_next : RandomIndex(count);
    m_next = -1;
    return index;
}

void DrawAhead::drawNext(int count)
{
    m_next = count > 0 ? RandomIndex(count) : -1;
    m_count = count;
}

QString DrawAhead::drawFirst(int count)
{
    drawNext(count);
    return nextPath();
}

QString DrawAhead::nextPath() const
{
    return m_next >= 0 && m_next < AnzahlBild ? BildPfad.at(m_next) : QString();
}

void PictureGame::showDrawnPicture(const QString &path, DrawAhead &draw)
{
    if (!path.isEmpty() && CanMakeFileObject(path))
        AktPic = loadForCanvas(path);
    if (PrefTonAusgabe)
        PlayPicSound(path);
    if (AnzahlBild > 0) {
        draw.drawNext(AnzahlBild);
        readAheadOnCanvas({ draw.nextPath() });
    }
}

void PictureGame::refreshCanvas()
{
    Bild->update();
}

void PictureGame::readAheadOnCanvas(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    readAheadAfterFirstPaint([this, paths] { ReadAhead(paths, canvasBox()); });
}

AutoPlayGame::AutoPlayGame(int quitRight, int quitBottom, QWidget *parent)
    : PictureGame(quitRight, quitBottom, parent)
{
    // Precise: a tick comes a full period after the latest display step.
    AutoPlay.setTimerType(Qt::PreciseTimer);
    AutoPlay.setInterval(AutoPlayPeriod);
    AutoPlay.setSingleShot(false);
    connect(&AutoPlay, &QTimer::timeout, this, &AutoPlayGame::AutoPlay_Action);
}

void AutoPlayGame::AutoPlay_Action()
{
    if (PrefAutoPlay && AutoPlayAnzahl < AutoPlayLimit) {
        ZeigeBildTon();
        ++AutoPlayAnzahl;
    }
}

void AutoPlayGame::Event_Close()
{
    TimerOff(AutoPlay);
    // Reads ahead for a closed window would only hold the next game up.
    CancelPrefetch();
}
