// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFutureSynchronizer>
#include <QWidget>

#include <functional>
#include <vector>

class Menu;
class ScreenCovers;
class QPainter;
class QVBoxLayout;

// What every game window shares: a full-screen frame titled "Tirolla" with
// its own menu bar, that only the application opens and closes. Below the
// menu bar lies the client area, where a game puts its canvases.
class GameWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GameWindow(QWidget *parent = nullptr);

    // Shows the window and runs its opening sequence (startOpeningRead and
    // prepareOpen before the window is shown, Event_Open after).
    void openGame();
    // Runs the closing sequence and hides the window.
    void closeGame();

    // Work of the opening that can start before the window is shown, so it
    // runs while the window system shows it: a read begun before anything
    // is laid out, then the layout.
    virtual void startOpeningRead() { }
    virtual void prepareOpen() { }
    virtual void Event_Open() { }
    // Sets the window's timer off.
    virtual void Event_Close() { }
    // A key press that gives a text (see KeyText); the result is ignored.
    virtual bool Event_KeyDown(const QString &key);
    // A mouse press on the window (or passed on by a canvas), in window
    // coordinates.
    virtual bool Event_MouseDown(int x, int y);
    // The client area is painted or changed its size.
    virtual void Event_Paint(QPainter &g);
    virtual void Event_Resize() { }

    // What the canvases pass on, with their index.
    virtual void Bild_Paint(int index, QPainter &g);
    virtual bool Bild_KeyDown(int index, const QString &key);
    // False passes the press on to the window's Event_MouseDown, as for a
    // canvas without a mouse handler of its own.
    virtual bool Bild_MouseDown(int index, int x, int y);

    // Menu bar hidden with the flag set, or shown with it cleared; the pairs
    // and counting games lay themselves out again after it.
    virtual bool _AblageFullscreen_Action();
    void AddMenuHandlers();

    // A new AktFarbe, drawn among the four background colours.
    void SetzeHintergrund();
    // Menu bar visible exactly when PrefVollbild is false; the window is
    // laid out for it at once.
    void showMenuBarPerFullScreen();

    // What the window shows where nothing is drawn: the other screens'
    // covers show it too.
    virtual QColor backgroundColour() const;
    ScreenCovers *screenCovers() const { return m_covers; }

    Menu *menu() const { return m_menu; }
    QWidget *clientArea() const { return m_area; }

    // A canvas or the client area begins to paint.
    void paintBegins();
    // Reads ahead once the first picture is on the screen, at once after.
    void readAheadAfterFirstPaint(std::function<void()> read);

    QColor AktFarbe;

Q_SIGNALS:
    // The first picture is on the screen: the start-up's own work may run.
    void firstPainted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // What waited for the first picture, once it has been handed to the
    // window system.
    void afterFirstPaint();
    void prepareBackingStore();
    // Active, full screen and not under a dialog: the child's keys.
    bool wantsKeys() const;
    void captureKeys(bool on);
    void setKeyCapture(bool on);

    Menu *m_menu = nullptr;
    QWidget *m_area = nullptr;
    ScreenCovers *m_covers = nullptr;
    bool m_closingByApp = false;
    bool m_capturing = false;
    // The first paint has begun; has been handed to the window system.
    bool m_paintBegun = false;
    bool m_painted = false;
    std::vector<std::function<void()>> m_readsAhead;
    // The backing store's pages being asked for; waited for before the
    // first paint, and before the window goes.
    QFutureSynchronizer<void> m_storePages;
};

// A canvas of a game window: passes its paint, key and mouse events, with
// its index, to the window. Transparent where it draws nothing; never takes
// the keyboard focus, so keys go to the window.
class GameCanvas : public QWidget
{
    Q_OBJECT

public:
    GameCanvas(GameWindow *window, int index, QWidget *parent);

    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    GameWindow *m_window;
    int m_index;
};
