// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QMenuBar>

class QMenu;

// The program's menu bar: a file menu, a help menu and an empty third entry.
// Every window that shows it builds its own; items are found by name. The
// bar runs no command of its own but Quit, which asks the platform to quit:
// whoever shows it binds the items to their handlers.
class Menu : public QMenuBar
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);

    // The item (or the top-level entry) with the given name, or nullptr.
    QAction *item(const QString &name) const;
    // Every item that runs a command, separators and top-level entries left out.
    QList<QAction *> commandItems() const;

    // Enables every auto-enabled item, then the help item only when there is help.
    void enableItems(bool helpAvailable);

    void Untitled0();
    void Untitled1();
    void Untitled2();

Q_SIGNALS:
    // A menu is about to open: its items' enabled state is wanted up to date.
    void enableRequested();

private:
    QMenu *addTopMenu(const QString &name, const QString &text);
    QAction *addItem(QMenu *menu, const QString &name, const QString &text, bool autoEnable,
        const QList<QKeySequence> &shortcuts = {}, QAction::MenuRole role = QAction::NoRole);
    void addSeparator(QMenu *menu, const QString &name);
};
