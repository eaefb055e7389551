// SPDX-License-Identifier: GPL-3.0-or-later
// A child mashing keys and the mouse on the open game window: a seeded
// stream of key presses of every sort, clicks anywhere below the menu bar
// and on the game's controls, right answers now and then, timer firings,
// the full-screen command, resizes and restarts. After every event what
// must always hold is checked. Used by the soak and the hostile-set tests.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRandomGenerator>
#include <QString>

class GameWindow;
class QWidget;
class TestEnvironment;
class app;

// Counts the paints the events lead to, so a run shows it drew as it went.
class PaintCounter final : public QObject
{
public:
    PaintCounter();
    ~PaintCounter() override;
    bool eventFilter(QObject *, QEvent *event) override;
    quint64 paints = 0;
};

struct Key
{
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers;
};

class Mashing
{
public:
    Mashing(app &application, quint32 seed, const QByteArray &kindName)
        : m_app(application)
        , m_events(seed)
        , m_kindName(kindName)
    { }

    // Runs `count` events; false (with the failure recorded by QTest) at the
    // first broken invariant.
    bool run(quint64 count);
    // What every game window must be after an event.
    bool check();
    // A window the application has just closed: its timers off, and nothing
    // drawn or played until it is gone.
    bool checkClosed(GameWindow *closed);

    quint64 restarts = 0;

private:
    void step();
    void pressKey();
    void clickSomewhere();
    void clickControl();
    void answerRight();
    void fireTimer();
    void resize();
    void restart();
    Key randomKey();
    QWidget *keyTarget() const;
    void click(QWidget *target, QPoint at);
    GameWindow *window() const;

    app &m_app;
    QRandomGenerator m_events;
    QByteArray m_kindName;
    quint64 m_event = 0;
    QString m_what;
};

// Starts the game of `kind` on set 1 of the environment as a first start
// would (defaults, with the Quit button shown), mashes `events` events, and
// closes it again; false (with the failure recorded) when anything broke.
// The numbers of the run go to qInfo.
bool mashGame(TestEnvironment &env, qint32 kind, quint32 seed, quint64 events);
