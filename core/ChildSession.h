// SPDX-License-Identifier: GPL-3.0-or-later
// Tirolla as a child's own login session: the program alone in a kiosk
// compositor, started with --child-session. There the menu bar is hidden from
// the start, and the grown-up's shortcuts (and the Quit button) act only when
// held for a while with no other key down, so mashing and leaning on the
// keyboard reach none of them.
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QAction;
class QWidget;

namespace ChildSession {

inline constexpr char Option[] = "--child-session";
// How long a shortcut is held before it acts, in milliseconds.
inline constexpr int HoldTime = 2000;

// Whether the command line asked for the child's session; the held
// shortcuts are in force from then on.
bool begin(const QStringList &words);
bool active();

} // namespace ChildSession

// The filter that holds the grown-up's shortcuts back until they are held.
class HeldShortcuts : public QObject
{
public:
    explicit HeldShortcuts(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void cancel();

    QBasicTimer m_hold;
    // The command waiting for its hold, or the Quit button pressed.
    QPointer<QAction> m_action;
    QPointer<QWidget> m_button;
    int m_key = 0;
    // Keys down now, by their codes: a second one breaks the hold.
    QSet<int> m_down;
    bool m_replaying = false;
};
