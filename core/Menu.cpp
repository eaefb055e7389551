// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Menu.h"
#include "core/Resourcen.h"
#include "core/Seams.h"

#include <QMenu>

// Builds a menu bar whose entries are found by object name and enabled together. The constructor
// runs Untitled0() to Untitled2(), which add the menus in bar order through addTopMenu(),
// addItem() and addSeparator(), and then enableItems(), which needs those items to exist. The
// helpers leave an autoEnable property on each action, and enableItems() reads it back. Opening a
// menu emits enableRequested(), so that a listener can bring the items up to date.
Menu::Menu(QWidget *parent)
    : QMenuBar(parent)
{
    Untitled0();
    Untitled1();
    Untitled2();
    // Without help until told otherwise.
    enableItems(false);
}

QMenu *Menu::addTopMenu(const QString &name, const QString &text)
{
    QMenu *menu = addMenu(text);
    menu->setObjectName(name);
    // item() compares the names of actions, so the menu's action needs the name as well as the
    // menu.
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setProperty("autoEnable", false);
    // aboutToShow comes before the menu appears, so a directly connected listener can still change
    // the items in time.
    connect(menu, &QMenu::aboutToShow, this, &Menu::enableRequested);
    return menu;
}

QAction *Menu::addItem(QMenu *menu, const QString &name, const QString &text, bool autoEnable,
    const QList<QKeySequence> &shortcuts, QAction::MenuRole role)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    action->setProperty("autoEnable", autoEnable);
    // An empty list leaves the item without a shortcut; the first of several is the primary one,
    // which the menu shows.
    action->setShortcuts(shortcuts);
    // On macOS Qt moves items with the preferences, quit and about roles to the application menu;
    // NoRole keeps an item where it was added, whatever its text.
    action->setMenuRole(role);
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
    QMenu *file = addTopMenu(QStringLiteral("UntitledMenu2"), Resourcen::MenuAblage());
    addItem(file, QStringLiteral("AblageSpielwechseln"), Resourcen::MenuAblageSpielwechseln(), true,
        { QKeySequence(QStringLiteral("Ctrl+O")) });
    addSeparator(file, QStringLiteral("UntitledMenu5"));
    addItem(file, QStringLiteral("AblageFullscreen"), Resourcen::MenuAblageFullscreen(), true,
        { QKeySequence(QStringLiteral("Ctrl+F")) });
    addSeparator(file, QStringLiteral("UntitledMenu4"));
    addItem(file, QStringLiteral("AblageVoreinstellungen"), Resourcen::MenuAblageVoreinstellungen(),
        true, {}, QAction::PreferencesRole);
    addSeparator(file, QStringLiteral("UntitledMenu3"));
    // A language may leave the letter empty: then there is no shortcut.
    const QString quitKey = Resourcen::MenueAblageBeendenShort();
    QList<QKeySequence> quitShortcut;
    if (!quitKey.isEmpty())
        quitShortcut.append(QKeySequence(QStringLiteral("Ctrl+") + quitKey));
    QAction *quit = addItem(file, QStringLiteral("AblageBeenden"), Resourcen::MenueAblageBeenden(),
        true, quitShortcut, QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { Seams::quit().requestQuit(); });
}

void Menu::Untitled1()
{
    QMenu *help = addTopMenu(QStringLiteral("Help"), Resourcen::MenuHelp());
    // F1 beside Ctrl+?, which many keyboard layouts cannot type.
    addItem(help, QStringLiteral("TirollaHelp"), Resourcen::HilfeMenue(), true,
        { QKeySequence(QStringLiteral("Ctrl+?")), QKeySequence(Qt::Key_F1) });
    addSeparator(help, QStringLiteral("UntitledMenu1"));
    addItem(help, QStringLiteral("QuendalWeb"), Resourcen::MenuHelpQuendalWeb(), true);
    addItem(help, QStringLiteral("QuendalMail"), Resourcen::MenuHelpQuendalMail(), true);
    addSeparator(help, QStringLiteral("UntitledMenu0"));
    addItem(help, QStringLiteral("TirollaWeb"), Resourcen::MenuHelpTirollaWeb(), true);
    addItem(help, QStringLiteral("AppleAbout"), Resourcen::MenuAppleAbout(), true, {},
        QAction::AboutRole);
}

void Menu::Untitled2()
{
    // This menu has no items, so commandItems() takes nothing from it, but item() still finds the
    // entry by name.
    addTopMenu(QStringLiteral("UntitledMenu7"), QString());
}

void Menu::enableItems(bool helpAvailable)
{
    for (QAction *action : commandItems()) {
        if (action->property("autoEnable").toBool())
            action->setEnabled(true);
    }
    // Must follow the loop: TirollaHelp is marked autoEnable too, so the loop has just switched it
    // on.
    if (QAction *help = item(QStringLiteral("TirollaHelp")))
        help->setEnabled(helpAvailable);
}

QAction *Menu::item(const QString &name) const
{
    // An entry is compared before the items below it and the first match wins, so names must be
    // unique across the bar. Submenus are not searched.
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
