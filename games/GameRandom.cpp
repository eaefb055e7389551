// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameRandom.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

GameRandom::GameRandom(QWidget *parent)
    : AutoPlayGame(15, 13, parent)
{ }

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
    QString path;
    if (AnzahlBild > 0) {
        path = BildPfad.at(RandomIndex(AnzahlBild));
        if (CanMakeFileObject(path))
            AktPic = LadeBild(path);
    }
    if (PrefTonAusgabe)
        PlayPicSound(path);
    RefreshBild();
    TimerRepeating(AutoPlay);
}
