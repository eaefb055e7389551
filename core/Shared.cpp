// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Shared.h"

UniHelpEngine *HilfeEngine = nullptr;

// A default-built QColor is invalid rather than black, which is how these stay until assigned.
QColor HintergrundFarbe1;
QColor HintergrundFarbe2;
QColor HintergrundFarbe3;
QColor HintergrundFarbe4;

bool PrefImAppOrdner = false;
bool PrefTonAusgabe = false;
bool PrefAutoPlay = false;
bool PrefVollbild = false;
bool PrefZeigeEnde = false;
// Zero matches no Spielart, whose values run from 1 to 6; as a set it means slot 0, which is
// empty.
qint32 AktSpielart = 0;
qint32 AktSpielset = 0;

SetNames SetName;
SetNameBytes SetNameBytesRead;
SetFlags SetFuerRandomPlay {};
SetFlags SetFuerKeyPress {};
SetFlags SetFuerLetter {};
SetFlags SetFuerMemory {};
SetFlags SetFuerGuessNumber {};

qint32 AnzahlBild = 0;
FileList BildName;
FileList BildPfad;
qint32 AnzahlTon = 0;
FileList TonName;
FileList TonPfad;

void resetSharedState()
{
    HilfeEngine = nullptr;
    HintergrundFarbe1 = HintergrundFarbe2 = HintergrundFarbe3 = HintergrundFarbe4 = QColor();
    PrefImAppOrdner = PrefTonAusgabe = PrefAutoPlay = PrefVollbild = PrefZeigeEnde = false;
    AktSpielart = AktSpielset = 0;
    SetName.fill(QString());
    SetNameBytesRead.fill(QByteArray());
    for (SetFlags *flags : { &SetFuerRandomPlay, &SetFuerKeyPress, &SetFuerLetter, &SetFuerMemory,
             &SetFuerGuessNumber })
        flags->fill(false);
    AnzahlBild = AnzahlTon = 0;
    for (FileList *list : { &BildName, &BildPfad, &TonName, &TonPfad })
        list->fill(QString());
}
