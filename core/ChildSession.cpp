// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChildSession.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Delays a window's shortcuts, and presses on a widget named EndeButton, until they have been held
// for HoldTime. begin() installs one HeldShortcuts on the application, so its eventFilter() sees
// events before their receivers do. For a shortcut, ShortcutOverride arms the m_hold timer, the
// KeyPress that follows enters the key in m_down, and timerEvent() triggers the command if that
// key is still the only one down. A mouse press is swallowed and replayed by timerEvent() instead.
// Letting go early stops the timer.
bool inChildSession = false;

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The command of the window whose shortcut the key is, or nothing.
QAction *shortcutOf(const QWidget *widget, const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(key.key())));
    // Ctrl+? is typed with Shift on most layouts.
    const QKeySequence unshifted(
        QKeyCombination(modifiers & ~Qt::ShiftModifier, Qt::Key(key.key())));
    // Ctrl+Shift+O yields pressed Ctrl+Shift+O and unshifted Ctrl+O, so it also finds a Ctrl+O
    // command. Only actions added to the top-level widget itself are searched.
    for (QAction *action : widget->window()->actions()) {
        if (!action->isEnabled())
            continue;
        for (const QKeySequence &shortcut : action->shortcuts())
            if (shortcut == pressed || shortcut == unshifted)
                return action;
    }
    return nullptr;
}

} // namespace

namespace ChildSession {

bool begin(const QStringList &words)
{
    // A repeated call with the option returns true without installing a second filter.
    if (!words.contains(QLatin1String(Option)) || inChildSession)
        return inChildSession;
    inChildSession = true;
    // qApp must exist by now; as the parent it also deletes the filter.
    qApp->installEventFilter(new HeldShortcuts(qApp));
    return true;
}

bool active()
{
    return inChildSession;
}

} // namespace ChildSession

HeldShortcuts::HeldShortcuts(QObject *parent)
    : QObject(parent)
{ }

bool HeldShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Sent before Qt runs a shortcut: taken here, it runs none.
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        QAction *action = widget ? shortcutOf(widget, *key) : nullptr;
        if (!action)
            return false;
        // Arms only on a fresh press with no other key down; this key is not in m_down yet, as its
        // KeyPress comes later. A repeat or a second shortcut is still accepted below, so Qt does
        // not run it at once.
        if (!key->isAutoRepeat() && !m_hold.isActive() && m_down.isEmpty()) {
            m_action = action;
            m_key = key->key();
            m_hold.start(ChildSession::HoldTime, this);
        }
        key->accept();
        return true;
    }
    case QEvent::KeyPress: {
        // Seen once, by the window, before any widget.
        if (!qobject_cast<QWindow *>(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Modifiers stay out of m_down, or Ctrl+O would put two keys there and timerEvent() would
        // not trigger it.
        if (isModifier(key->key()))
            return false;
        if (!key->isAutoRepeat()) {
            if (m_hold.isActive() && key->key() != m_key)
                cancel();
            m_down.insert(key->key());
        }
        // The held key goes to no game: its press belongs to the shortcut.
        return m_action && key->key() == m_key;
    }
    case QEvent::KeyRelease: {
        if (!qobject_cast<QWindow *>(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            return m_action && key->key() == m_key;
        const bool held = m_action && key->key() == m_key;
        m_down.remove(key->key());
        // Releasing Ctrl early breaks the hold of Ctrl+O too, but m_action stays set, so the
        // repeats and the release of O are still swallowed.
        if (held || (m_hold.isActive() && isModifier(key->key())))
            cancel();
        if (held)
            m_action = nullptr;
        return held;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The replayed press passes through this filter as well; m_replaying lets it on to the
        // button.
        if (m_replaying || !widget || widget->objectName() != QLatin1String("EndeButton"))
            return false;
        m_button = widget;
        m_hold.start(ChildSession::HoldTime, this);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_button && watched == m_button) {
            cancel();
            return true;
        }
        return false;
    case QEvent::WindowDeactivate:
        // Its key releases go elsewhere now.
        if (qobject_cast<QWindow *>(watched)) {
            cancel();
            // A key left behind in m_down would keep later shortcuts from arming, which needs the
            // set empty.
            m_down.clear();
            m_action = nullptr;
        }
        return false;
    default:
        return false;
    }
}

void HeldShortcuts::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_hold.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_hold.stop();
    // Emptying m_button first lets the user's real release through to the button, which completes
    // the click.
    if (QPointer<QWidget> button = std::exchange(m_button, nullptr)) {
        // Pressed long enough: the press reaches the button now.
        const QPointF at = QPointF(button->rect().center());
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        m_replaying = true;
        QCoreApplication::sendEvent(button, &press);
        m_replaying = false;
        return;
    }
    if (m_action && m_down == QSet<int> { m_key })
        m_action->trigger();
}

void HeldShortcuts::cancel()
{
    m_hold.stop();
    m_button = nullptr;
}
