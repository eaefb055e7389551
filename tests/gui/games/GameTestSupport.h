// SPDX-License-Identifier: GPL-3.0-or-later
// A game set on disk and a sound double for the game-window tests.
#pragma once

#include "TestSeams.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>

// Opens the files that exist and are not empty, as the real output would,
// and records every file it was asked to play.
class FileSound final : public SoundOutput
{
public:
    FileSound();
    ~FileSound() override;
    bool play(const QString &path) override;
    // The file names tried since the last call, in order.
    QStringList takeTried();

    QStringList tried;
};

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
