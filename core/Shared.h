// SPDX-License-Identifier: GPL-3.0-or-later
// Program-wide state: the settings, the set table, the lists of the current
// set, the background colours and the help engine. Game windows and dialogs
// read and write these directly; they live for the whole run.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>

class UniHelpEngine;

// The game kind. Stored as a plain 32-bit integer because a damaged
// preferences file can hold any value.
enum Spielart : qint32 {
    SpielartRandom = 1,
    SpielartKeypress = 2,
    SpielartLetter = 3,
    SpielartMemoryKlein = 4,
    SpielartMemoryGross = 5,
    SpielartNumbers = 6,
};

inline constexpr int SetCount = 5; // set slots 1..5; slot 0 holds nothing
inline constexpr int ListSlots = 256;
inline constexpr int ListLimit = 255; // at most this many pictures or sounds

using SetNames = std::array<QString, SetCount + 1>;
using SetNameBytes = std::array<QByteArray, SetCount + 1>;
using SetFlags = std::array<bool, SetCount + 1>;
using FileList = std::array<QString, ListSlots>;

extern UniHelpEngine *HilfeEngine;

extern QColor HintergrundFarbe1;
extern QColor HintergrundFarbe2;
extern QColor HintergrundFarbe3;
extern QColor HintergrundFarbe4;

extern bool PrefImAppOrdner;
extern bool PrefTonAusgabe;
extern bool PrefAutoPlay;
extern bool PrefVollbild;
extern bool PrefZeigeEnde;
extern qint32 AktSpielart;
extern qint32 AktSpielset;

extern SetNames SetName;
// The bytes each name was read as from the preferences file. While a name is
// unchanged they are written back as they were, so a name that an older
// version stored in another encoding is not lost.
extern SetNameBytes SetNameBytesRead;
extern SetFlags SetFuerRandomPlay;
extern SetFlags SetFuerKeyPress;
extern SetFlags SetFuerLetter;
extern SetFlags SetFuerMemory;
extern SetFlags SetFuerGuessNumber;

extern qint32 AnzahlBild;
extern FileList BildName;
extern FileList BildPfad;
extern qint32 AnzahlTon;
extern FileList TonName;
extern FileList TonPfad;

// Back to the state before start-up: zero, false, empty. Tests call this
// before each case. Does not delete the help engine; its owner does.
void resetSharedState();
