// SPDX-License-Identifier: GPL-3.0-or-later
// Routines that every game window shares: the index draw, the background
// colour, the picture's sound, key texts and the first-letter comparison.
// Pure ones are free functions so tests can drive them with tables.
#pragma once

#include <QColor>
#include <QString>

class QEvent;
class QKeyEvent;
class QTimer;

// round(r × (n − 1)) for r from the random seam: 0 to n − 1, the two end
// values half as likely as the inner ones. Callers check n ≥ 1; for n = 0 it
// gives 0 or −1, which callers treat as no index.
int RandomIndex(int n);
// The index draw for a given r, so tests can check the boundaries.
int RandomIndexFor(double r, int n);

// The background colour of draw k (0 to 3). The order is not the numbering:
// 0 → 1, 1 → 2, 2 → 4, 3 → 3.
QColor BackgroundColour(int k);

// The path up to and including its last dot, then ext; without any dot the
// path, a dot and ext. Folder names count too.
QString GetTonName(const QString &path, const QString &ext);

// Whether a path names a file we may open: absolute, so nothing is ever
// resolved against the current folder.
bool CanMakeFileObject(const QString &path);

// Plays the picture's own sound (same name, mp3 then wav) or else a random
// sound of the set. Call only with sound output on.
void PlayPicSound(const QString &path);
// A random sound of the set, when sound output is on and the set has sounds.
void SpieleTon();

// The text a key press gives the games: named keys (arrows, Return, Escape,
// Tab, Backspace, Delete, Home, End, Page keys) one control character each,
// other keys their typed text, bare modifiers nothing.
QString KeyText(int key, const QString &text);
QString KeyText(const QKeyEvent &event);
// A key event with which the platform would hand the keyboard to the menu
// bar: a bare Alt (or Meta with Alt) and F10.
bool IsMenuKey(const QEvent *event);

// The first character upper-cased, for comparing first letters in either
// case (umlauts and letters beyond the BMP too); 0 for an empty string.
char32_t FirstUpper(const QString &text);

// Timer switches in the words of the games: off, repeating from now, or
// once after one period from now.
void TimerOff(QTimer &timer);
void TimerRepeating(QTimer &timer);
void TimerOneShot(QTimer &timer);
