// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QScreen;
class QWidget;

// While a game is open, every screen but the game's shows a plain window of
// the game's background colour, so nothing of the desktop is there for a
// child to click. The covers take no focus; keys that reach one anyway (a
// window system that focuses what is clicked) go on to the game, and its
// shortcuts work there too.
class ScreenCovers : public QObject
{
    Q_OBJECT

public:
    // `colour` tells the game's background colour whenever a cover paints.
    ScreenCovers(QWidget *game, std::function<QColor()> colour);
    ~ScreenCovers() override;

    // Covers the other screens, and follows screens added and removed.
    void open();
    void close();
    // The game's colour changed.
    void update();

    // The covers shown now, for tests.
    std::vector<QWidget *> covers() const;

private:
    void cover(QScreen *screen);
    void uncover(QScreen *screen);

    QWidget *m_game;
    std::function<QColor()> m_colour;
    std::vector<QPointer<QWidget>> m_covers;
    bool m_open = false;
};
