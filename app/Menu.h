// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenuBar>

class QMenu;

// The program's menu bar: a file menu, a help menu and an empty third entry.
// Every window that shows it builds its own; items are found by name.
class Menu : public QMenuBar
{
    Q_OBJECT

public:
    explicit Menu(QWidget *parent = nullptr);

    // The item (or the top-level entry) with the given name, or nullptr.
    QAction *item(const QString &name) const;
    // Every item that runs a command, separators and top-level entries left out.
    QList<QAction *> commandItems() const;

    void Untitled0();
    void Untitled1();
    void Untitled2();

private:
    QAction *addItem(QMenu *menu, const QString &name, const QString &text, bool autoEnable,
                     const QKeySequence &shortcut = {});
    void addSeparator(QMenu *menu, const QString &name);
};
