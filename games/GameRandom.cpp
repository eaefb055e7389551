// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameRandom.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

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

QString DrawAhead::nextPath() const
{
    return m_next >= 0 && m_next < AnzahlBild ? BildPfad.at(m_next) : QString();
}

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
        path = BildPfad.at(draw.take(AnzahlBild));
        if (CanMakeFileObject(path))
            AktPic = LadeBild(path);
    }
    if (PrefTonAusgabe)
        PlayPicSound(path);
    if (AnzahlBild > 0) {
        draw.drawNext(AnzahlBild);
        PrefetchAfterFirstPaint({ draw.nextPath() });
    }
    RefreshBild();
    TimerRepeating(AutoPlay);
}
