// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameNumbers.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"
#include "pictures/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {
constexpr int CountingAnswerPeriod = 10000;
constexpr int DesignCell = 120;
constexpr int DesignButton = 70;
constexpr int DesignCaption = 25;
} // namespace

NumberButton::NumberButton(GameNumbers *window, int number, QWidget *parent)
    : QPushButton(QString::number(number), parent)
    , m_window(window)
    , m_number(number)
{
    // The buttons never take the keyboard focus, so clicking one does not draw the number keys
    // away from the game.
    setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(DesignCaption);
    setFont(bold);
}

void NumberButton::mousePressEvent(QMouseEvent *event)
{
    // The base class is not called, so the button neither sinks in nor emits clicked; the press
    // itself is the answer.
    const QPoint at = event->position().toPoint();
    m_window->RateZahl_MouseDown(m_number, at.x(), at.y());
}

void NumberButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The press has already answered; a release must not click again.
    event->accept();
}

void NumberButton::paintEvent(QPaintEvent *)
{
    QStylePainter g(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    g.drawControl(QStyle::CE_PushButtonBevel, option);
    // Centre the digit's ink, not the font's line box. A caption of as many
    // points as the button has pixels is taller than the button, so the
    // digit is drawn smaller where it would not fit.
    const QRectF ink = QFontMetricsF(font()).tightBoundingRect(text());
    // An empty rectangle would make the divisions below divide by zero.
    if (ink.isEmpty())
        return;
    // The ink may fill 80 % of the shorter side, and is never enlarged. On a 70 pixel button the
    // room is 56, so ink of 40 by 80 is scaled by 0.7.
    const double room = 0.8 * std::min(width(), height());
    const double scale = std::min({ 1.0, room / ink.width(), room / ink.height() });
    // The origin moves to the middle before scaling, so the digit shrinks towards the centre and
    // its ink stays centred there.
    g.translate(QRectF(rect()).center());
    g.scale(scale, scale);
    g.setPen(palette().color(QPalette::ButtonText));
    g.drawText(-ink.center(), text());
}

GameNumbers::GameNumbers(QWidget *parent)
    : BoardGame(CountingAnswerPeriod, parent)
{
    resize(690, 515);
    for (int i = 1; i <= NumbersCells; ++i) {
        // Cells count from 1, five to a row: cell 7 has u = 1 and v = 1 and so starts at 145, 145.
        const int u = (i - 1) % 5;
        const int v = (i - 1) / 5;
        Bild[i] = new GameCanvas(this, i, clientArea());
        Bild[i]->setObjectName(QStringLiteral("Bild%1").arg(i));
        Bild[i]->setGeometry(5 + 140 * u, 5 + 140 * v, DesignCell, DesignCell);
    }
    for (int k = 1; k <= NumbersButtons; ++k) {
        RateZahl[k] = new NumberButton(this, k, clientArea());
        RateZahl[k]->setObjectName(QStringLiteral("RateZahl%1").arg(k));
        RateZahl[k]->setGeometry(6 + 76 * (k - 1), 425, DesignButton, DesignButton);
    }
}

void GameNumbers::Event_Open()
{
    Initialize();
}

bool GameNumbers::Event_KeyDown(const QString &key)
{
    // The right number is tested first and brings the next question. Another digit from 1 to 9
    // takes its button away, and the range check keeps the array index valid.
    const int d = KeyNumber(key);
    if (d == AktZahl) {
        nextQuestion();
        clientArea()->update();
    } else if (d > 0 && d < 10) {
        RateZahl[d]->setVisible(false);
    }
    return false;
}

bool GameNumbers::Bild_KeyDown(int, const QString &key)
{
    return Event_KeyDown(key);
}

void GameNumbers::Bild_Paint(int index, QPainter &g)
{
    // With no picture to draw, or one whose file check fails, the cell is left unpainted.
    if (AktBild < 0 || AktBild >= AnzahlBild || !CanMakeFileObject(BildPfad.at(AktBild)))
        return;
    const QWidget *cell = Bild[index];
    const Picture pic = LoadPic(BildPfad.at(AktBild), cell->size());
    DrawPicFitted(g, cell->width(), cell->height(), pic, 1.0);
}

bool GameNumbers::RateZahl_MouseDown(int button, int, int)
{
    if (button == AktZahl)
        nextQuestion();
    else if (button > 0 && button <= NumbersButtons)
        RateZahl[button]->setVisible(false);
    return false;
}

void GameNumbers::ShowAnswer_Action()
{
    RemoveWrong();
}

void GameNumbers::Initialize()
{
    showMenuBarPerFullScreen();
    TimerOneShot(ShowAnswer);
    layOutAgain();
    SetzeAktWerte();
    SetzeBilder();
}

void GameNumbers::SetzeGroesse()
{
    const QSize area = clientArea()->size();
    const NumbersLayout layout = NumbersLayoutFor(area.width(), area.height());
    if (sizeUnchanged(layout.cell))
        return;
    for (int i = 1; i <= NumbersCells; ++i)
        Bild[i]->setGeometry(layout.cells.at(i));
    for (int k = 1; k <= NumbersButtons; ++k) {
        RateZahl[k]->setGeometry(layout.buttons.at(k));
        if (layout.button > 0) {
            QFont caption = RateZahl[k]->font();
            caption.setPointSize(layout.button);
            RateZahl[k]->setFont(caption);
        }
    }
}

void GameNumbers::SetzeAktWerte()
{
    AktZahl = DrawCurrentNumber(Seams::random());
    AktBild = DrawCurrentPicture(AnzahlBild, Seams::random());
    // Read in the background while the cells are laid out and shown.
    if (AktBild >= 0 && AktBild < AnzahlBild)
        PrefetchPics({ BildPfad.at(AktBild) }, Bild[1]->size());
}

void GameNumbers::SetzeBilder()
{
    // Stopped here and armed again at the end, so each question gets the full 10 s however much of
    // the last wait was left.
    TimerOff(ShowAnswer);
    for (int i = 1; i <= NumbersCells; ++i)
        Bild[i]->setVisible(false);
    for (const int cell : DrawCells(AktZahl, Seams::random()))
        Bild[cell]->setVisible(true);
    for (int k = 1; k <= NumbersButtons; ++k)
        RateZahl[k]->setVisible(true);
    TimerOneShot(ShowAnswer);
}

// Each timeout takes away one wrong button and arms the timer for the next, so help comes in steps
// of 10 s. The chain ends when there is no button left to remove. Wrong guesses in between do not
// restart the wait.
void GameNumbers::RemoveWrong()
{
    // Indexed by button number like RateZahl, so entry 0 stays false.
    std::array<bool, NumbersButtons + 1> visible {};
    for (int k = 1; k <= NumbersButtons; ++k)
        visible[k] = isShown(RateZahl[k]);
    const int k = WrongButtonToRemove(visible, AktZahl, Seams::random());
    if (k == 0)
        return;
    RateZahl[k]->setVisible(false);
    TimerOneShot(ShowAnswer);
}

// Shared by the key and the mouse answer. The new number must be drawn before SetzeBilder picks
// that question's cells.
void GameNumbers::nextQuestion()
{
    SpieleTon();
    SetzeAktWerte();
    SetzeBilder();
}

bool GameNumbers::isShown(const QWidget *control) const
{
    // Asks relative to the client area, so a button counts as shown even while the window itself
    // is hidden; isVisible would then report false for all of them.
    return control->isVisibleTo(clientArea());
}
