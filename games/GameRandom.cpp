// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameRandom.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

// Key and mouse presses take the same path through ZeigeBildTon, which stops AutoPlay first and
// restarts it last.
GameRandom::GameRandom(QWidget *parent)
    : AutoPlayGame(15, 13, parent)
{ }

QString GameRandom::openingPicture()
{
    return draw.drawFirst(AnzahlBild);
}

bool GameRandom::Event_KeyDown(const QString &)
{
    ZeigeBildTon();
    AutoPlayAnzahl = 0;
    return false;
}

bool GameRandom::Event_MouseDown(int, int)
{
    ZeigeBildTon();
    AutoPlayAnzahl = 0;
    return false;
}

void GameRandom::ZeigeBildTon()
{
    TimerOff(AutoPlay);
    SetzeHintergrund();
    AktPic = {};
    showDrawnPicture(AnzahlBild > 0 ? BildPfad.at(draw.take(AnzahlBild)) : QString(), draw);
    refreshCanvas();
    TimerRepeating(AutoPlay);
}
