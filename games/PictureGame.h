// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/GameWindow.h"
#include "pictures/Pictures.h"

#include <QTimer>

#include <optional>

// The random and letter games draw each picture one step ahead, from the
// same random source by the same rule: a step shows the picture drawn at the
// step before, then draws the next one, which is read while the child looks
// at this one. The opening's picture is drawn as the window is prepared, so
// it is read while the window is shown; a step with none drawn draws its own.
class DrawAhead
{
public:
    // The index to show now, of `count` pictures (count > 0).
    int take(int count);
    // Draws the next step's index.
    void drawNext(int count);
    // Draws the opening step's index: the path of its picture, or empty.
    QString drawFirst(int count);
    // The path of the picture drawn for the next step, or empty.
    QString nextPath() const;

private:
    int m_next = -1;
    // The length of the list m_next was drawn for.
    int m_count = 0;
};

// The three single-picture games: one canvas over the whole client area that
// shows AktPic fitted and centred on AktFarbe, and the Quit button in its
// bottom-right corner. A key on the canvas runs the window's key action; a
// mouse press anywhere but on the visible Quit button goes to the window.
class PictureGame : public GameWindow
{
    Q_OBJECT

public:
    // The Quit button keeps these distances from the canvas's right and
    // bottom edges.
    PictureGame(int quitRight, int quitBottom, QWidget *parent = nullptr);

    // Starts reading the opening's first picture, then lays the window out
    // for it, before the window is shown.
    void startOpeningRead() override;
    void prepareOpen() override;
    // The Quit button, a new series of repetitions, the menu bar, the
    // game's first display step, then reading ahead.
    void Event_Open() override;
    void Bild_Paint(int index, QPainter &g) override;
    QColor backgroundColour() const override;
    bool Bild_KeyDown(int index, const QString &key) override;
    bool EndeButton_MouseDown(int x, int y);

    GameCanvas *Bild = nullptr;
    QWidget *EndeButton = nullptr;
    Picture AktPic;

protected:
    // The game's first display step at opening.
    virtual void firstDisplayStep() = 0;
    // The picture that step will show, read before the window is shown;
    // empty when none is known yet.
    virtual QString openingPicture() { return {}; }
    // Repetitions start anew at opening; the games without them have none.
    virtual void startNewSeries() { }
    // What to read in the background once the first picture is shown: by
    // default every picture, since any may come next.
    virtual QStringList picturesToReadAhead() const;
    // EndeButton visible exactly when PrefZeigeEnde: the first opening step.
    void showQuitButtonPerPref();
    // The box a picture is read for: the canvas, in device pixels.
    QSize canvasBox() const;
    // The picture at path, read at the size the canvas shows it.
    Picture loadForCanvas(const QString &path) const;
    // Erase and repaint the canvas.
    void refreshCanvas();
    // A step of the random and letter games once `path` is drawn (empty
    // without pictures): shows the picture and plays its sound, then draws
    // the next step's picture and reads it ahead.
    void showDrawnPicture(const QString &path, DrawAhead &draw);
    // Reads the pictures in the background at the canvas's size, once the
    // canvas has shown its first picture; the cache is sized for the canvas.
    void readAheadOnCanvas(const QStringList &paths);

private:
    // From startOpeningRead until the layout names the canvas's box.
    std::optional<OpeningRead> m_openingRead;
};

// The random and keypress games: after each display step the AutoPlay timer
// repeats the step every 10 s, at most 10 times until AutoPlayAnzahl is reset.
class AutoPlayGame : public PictureGame
{
    Q_OBJECT

public:
    AutoPlayGame(int quitRight, int quitBottom, QWidget *parent = nullptr);

    virtual void ZeigeBildTon() = 0;
    void AutoPlay_Action();
    void Event_Close() override;

    QTimer AutoPlay;
    qint32 AutoPlayAnzahl = 0;

protected:
    void startNewSeries() override { AutoPlayAnzahl = 0; }
};
