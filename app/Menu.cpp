// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Menu.h"
#include "app/Resourcen.h"

#include <QMenu>

// Builds the whole menu bar in the constructor, where the order of the three calls fixes the order
// of the entries from left to right. Each action gets an object name and an autoEnable property as
// it is made. The name is the key for everything later: item() searches by it, and the command
// handlers are bound by it. commandItems() walks the same two levels but leaves out the
// separators.
Menu::Menu(QWidget *parent)
    : QMenuBar(parent)
{
    Untitled0();
    Untitled1();
    Untitled2();
}

// The name must match its handler: TirollaHelp belongs to app::_TirollaHelp_Action, so rename both
// together. The menu owns the action; it is returned so that callers can add a role or replace the
// shortcuts.
QAction *Menu::addItem(QMenu *menu, const QString &name, const QString &text, bool autoEnable,
                       const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setProperty("autoEnable", autoEnable);
    action->setShortcut(shortcut);
    return action;
}

void Menu::addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    separator->setProperty("autoEnable", false);
}

void Menu::Untitled0()
{
    QMenu *file = addMenu(Resourcen::MenuAblage());
    file->setObjectName(QStringLiteral("UntitledMenu2"));
    // item() compares the names of actions, not of menus, so the entry is found only because its
    // action carries the name too.
    file->menuAction()->setObjectName(QStringLiteral("UntitledMenu2"));
    file->menuAction()->setProperty("autoEnable", false);

    addItem(file, QStringLiteral("AblageSpielwechseln"), Resourcen::MenuAblageSpielwechseln(), true,
            QKeySequence(QStringLiteral("Ctrl+O")));
    addSeparator(file, QStringLiteral("UntitledMenu5"));
    addItem(file, QStringLiteral("AblageFullscreen"), Resourcen::MenuAblageFullscreen(), true,
            QKeySequence(QStringLiteral("Ctrl+F")));
    addSeparator(file, QStringLiteral("UntitledMenu4"));
    // On macOS the role lets Qt move the item into the application menu.
    addItem(file, QStringLiteral("AblageVoreinstellungen"), Resourcen::MenuAblageVoreinstellungen(), true)
        ->setMenuRole(QAction::PreferencesRole);
    addSeparator(file, QStringLiteral("UntitledMenu3"));
    const QString quitKey = Resourcen::MenueAblageBeendenShort();
    // A key of "Q" gives Ctrl+Q; an empty one must give an empty sequence, as "Ctrl+" alone names
    // no key.
    addItem(file, QStringLiteral("AblageBeenden"), Resourcen::MenueAblageBeenden(), true,
            quitKey.isEmpty() ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+") + quitKey))
        ->setMenuRole(QAction::QuitRole);
}

void Menu::Untitled1()
{
    QMenu *help = addMenu(Resourcen::MenuHelp());
    help->setObjectName(QStringLiteral("Help"));
    help->menuAction()->setObjectName(QStringLiteral("Help"));
    help->menuAction()->setProperty("autoEnable", false);

    // F1 beside Ctrl+?, which many keyboard layouts cannot type.
    addItem(help, QStringLiteral("TirollaHelp"), Resourcen::HilfeMenue(), true)
        ->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+?")), QKeySequence(QKeySequence::HelpContents) });
    addSeparator(help, QStringLiteral("UntitledMenu1"));
    addItem(help, QStringLiteral("QuendalWeb"), Resourcen::MenuHelpQuendalWeb(), true);
    addItem(help, QStringLiteral("QuendalMail"), Resourcen::MenuHelpQuendalMail(), true);
    addSeparator(help, QStringLiteral("UntitledMenu0"));
    addItem(help, QStringLiteral("TirollaWeb"), Resourcen::MenuHelpTirollaWeb(), true);
    addItem(help, QStringLiteral("AppleAbout"), Resourcen::MenuAppleAbout(), true)
        ->setMenuRole(QAction::AboutRole);
}

void Menu::Untitled2()
{
    QMenu *empty = addMenu(QString());
    empty->setObjectName(QStringLiteral("UntitledMenu7"));
    empty->menuAction()->setObjectName(QStringLiteral("UntitledMenu7"));
    empty->menuAction()->setProperty("autoEnable", false);
}

// The first match wins, an entry before its own items, so names must be unique across the bar.
// Items of nested submenus are not reached.
QAction *Menu::item(const QString &name) const
{
    for (QAction *top : actions()) {
        if (top->objectName() == name)
            return top;
        if (QMenu *menu = top->menu()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == name)
                    return action;
            }
        }
    }
    return nullptr;
}

// Right after construction this gives nine actions, four from the file menu and five from the help
// menu; the empty third menu adds none.
QList<QAction *> Menu::commandItems() const
{
    QList<QAction *> items;
    for (QAction *top : actions()) {
        if (QMenu *menu = top->menu()) {
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    items.append(action);
            }
        }
    }
    return items;
}
