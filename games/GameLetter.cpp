// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameLetter.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

namespace {
constexpr int MarkPeriod = 2000;
constexpr double MarkFactor = 0.6;
} // namespace

GameLetter::GameLetter(QWidget *parent)
    : PictureGame(14, 12, parent)
{
    ShowAnswer.setTimerType(Qt::PreciseTimer);
    ShowAnswer.setInterval(MarkPeriod);
    connect(&ShowAnswer, &QTimer::timeout, this, &GameLetter::ShowAnswer_Action);
}

void GameLetter::firstDisplayStep()
{
    ZeigeBild();
    refreshCanvas();
}

QString GameLetter::openingPicture()
{
    return draw.drawFirst(AnzahlBild);
}

void GameLetter::Event_Close()
{
    // A mark may still be waiting to be taken away; its timer must not fire into a closed window.
    TimerOff(ShowAnswer);
    CancelPrefetch();
}

bool GameLetter::Event_KeyDown(const QString &key)
{
    TesteTaste(key);
    return false;
}

bool GameLetter::Event_MouseDown(int, int)
{
    ResetWrongPic();
    return false;
}

void GameLetter::ZeigeBild()
{
    SetzeHintergrund();
    QString path;
    if (AnzahlBild > 0) {
        const int idx = draw.take(AnzahlBild);
        BildTaste = BildName.at(idx);
        path = BildPfad.at(idx);
    }
    showDrawnPicture(path, draw);
    TimerOff(ShowAnswer);
}

void GameLetter::TesteTaste(const QString &key)
{
    if (!BildTaste.isEmpty() && FirstUpper(BildTaste) == FirstUpper(key)) {
        ShowWrong = false;
        ZeigeBild();
        refreshCanvas();
        return;
    }
    ShowWrong = true;
    TimerOff(ShowAnswer);
    refreshCanvas();
    TimerOneShot(ShowAnswer);
}

void GameLetter::ResetWrongPic()
{
    if (!ShowWrong)
        return;
    TimerOff(ShowAnswer);
    ShowWrong = false;
    refreshCanvas();
}

void GameLetter::ShowAnswer_Action()
{
    ResetWrongPic();
}

void GameLetter::Bild_Paint(int index, QPainter &g)
{
    // The picture comes first, so that the mark lies on top of it.
    PictureGame::Bild_Paint(index, g);
    if (ShowWrong)
        DrawPicFitted(g, Bild->width(), Bild->height(), BuiltInPic(QStringLiteral("BildWrong.png")),
            MarkFactor);
}
