// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameKeypress.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

#include <QSet>

GameKeypress::GameKeypress(QWidget *parent)
    : AutoPlayGame(13, 13, parent)
{ }

void GameKeypress::firstDisplayStep()
{
    AktTaste = QStringLiteral("A");
    ZeigeBildTon();
}

QStringList GameKeypress::picturesToReadAhead() const
{
    // Each key shows the first picture of its letter: read those ahead.
    return FirstPicturePerKey();
}

bool GameKeypress::Event_KeyDown(const QString &key)
{
    // The key is kept even when no picture matches it; later mouse presses and repetitions look it
    // up again.
    AktTaste = key;
    ZeigeBildTon();
    return false;
}

bool GameKeypress::Event_MouseDown(int, int)
{
    ZeigeBildTon();
    return false;
}

// Scans in the same order and with the same comparison as GetTastenBild, so the pictures read
// ahead are the ones the keys will show. The names Apfel, Affe, Ball give the paths 0 and 2.
QStringList GameKeypress::FirstPicturePerKey() const
{
    QStringList paths;
    QSet<char32_t> keys;
    for (int i = 0; i < AnzahlBild; ++i) {
        const char32_t key = FirstUpper(BildName.at(i));
        if (!keys.contains(key)) {
            keys.insert(key);
            paths << BildPfad.at(i);
        }
    }
    return paths;
}

QString GameKeypress::GetTastenBild() const
{
    return pictureForKey(AktTaste);
}

QString GameKeypress::pictureForKey(const QString &text) const
{
    const char32_t key = FirstUpper(text);
    for (int i = 0; i < AnzahlBild; ++i) {
        if (FirstUpper(BildName.at(i)) == key)
            return BildPfad.at(i);
    }
    return {};
}

void GameKeypress::ZeigeBildTon()
{
    SetzeHintergrund();
    QString path;
    if (AnzahlBild > 0) {
        path = GetTastenBild();
        if (path.isEmpty())
            AktPic = {};
        else if (CanMakeFileObject(path))
            AktPic = loadForCanvas(path);
    }
    if (PrefTonAusgabe)
        PlayPicSound(path);
    TimerOff(AutoPlay);
    refreshCanvas();
    TimerRepeating(AutoPlay);
}
