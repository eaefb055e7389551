// SPDX-License-Identifier: GPL-3.0-or-later
// A game set on disk for the game-window tests, and helpers to show a board
// window at a chosen size for the pairs and counting game tests.
#pragma once

#include "TestSeams.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSize>
#include <QStringList>

class GameWindow;

// Set 1 of the test's application folder, with the four colours set.
class GameSet
{
public:
    explicit GameSet(const TestEnvironment &env);

    // Writes a file into the set; a picture name gets a picture of the colour.
    QString add(const QString &name, const QByteArray &bytes);
    QString addPicture(const QString &name, QColor colour = Qt::darkGreen);
    QString addSound(const QString &name);
    // Fills the shared lists with these files of the set, in this order.
    void list(const QStringList &pictures, const QStringList &sounds = {}) const;

    QDir dir;
};

// Whether every pixel of the image has this colour.
bool showsOnly(const QImage &image, QColor colour);

// The colour of picture i of the set below: all distinct, none white.
QColor pictureColour(int i);

// Set 1 with `count` pictures Pic00.png ... (200 × 100, pictureColour(i)),
// listed in that order; without files only the list is filled. Also sets
// the four background colours.
void makePictureSet(const TestEnvironment &env, int count, bool writeFiles = true);
// `count` sounds in the set's sound list (the files need not exist).
void listSounds(const TestEnvironment &env, int count);

// Shows the window (not full screen) with the menu bar hidden, so the area
// below it is exactly `area`, then runs its opening.
bool openAt(GameWindow &game, QSize area);

// What the window paints for canvas `index` of that size, on a clear image.
QImage paintCanvas(GameWindow &game, int index, QSize size);
// Whether every pixel is fully transparent black: nothing was drawn.
bool isClear(const QImage &image);
