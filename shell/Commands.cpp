// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands of the application object, their binding to the items
// of every menu bar, and the help launch.
#include "core/BuildSettings.h"
#include "core/Menu.h"
#include "core/Resourcen.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "dialogs/About.h"
#include "dialogs/VoreinMenue.h"
#include "dialogs/Waehle.h"
#include "games/GameWindow.h"
#include "shell/App.h"
#include "unihelp/UniHelpEngine.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {
// The items whose commands are the application's; the full-screen item is
// the game window's own, the quit item the menu bar's.
struct Binding
{
    const char *item;
    bool (app::*handler)();
};
constexpr Binding Bindings[] = {
    { "AblageSpielwechseln", &app::_AblageSpielwechseln_Action },
    { "AblageVoreinstellungen", &app::_AblageVoreinstellungen_Action },
    { "TirollaHelp", &app::_TirollaHelp_Action },
    { "QuendalWeb", &app::_QuendalWeb_Action },
    { "QuendalMail", &app::_QuendalMail_Action },
    { "TirollaWeb", &app::_TirollaWeb_Action },
    { "AppleAbout", &app::_AppleAbout_Action },
};

// Created anew for each use and gone when closed. Held by a guard, since its
// parent window may go while it is shown.
template<typename Dialog> int runModal(QWidget *parent)
{
    QPointer<Dialog> dialog = new Dialog(parent);
    const int result = dialog->exec();
    delete dialog.data();
    return result;
}
} // namespace

void app::bindMenu(Menu &menu)
{
    for (const Binding &binding : Bindings) {
        if (QAction *item = menu.item(QLatin1String(binding.item)))
            connect(item, &QAction::triggered, this,
                [this, handler = binding.handler] { (this->*handler)(); });
    }
    connect(&menu, &Menu::enableRequested, this, &app::Event_EnableMenuItems);
    menu.enableItems(HelpAvailable);
}

QWidget *app::dialogParent() const
{
    if (GameWindow *window = currentGameWindow())
        return window;
    return QApplication::activeWindow();
}

bool app::_AblageSpielwechseln_Action()
{
    // The dialog stores the new kind and set: the game to close is the one
    // of the kind that ran before it.
    const qint32 running = AktSpielart;
    if (runModal<Waehle>(dialogParent()) != QDialog::Accepted)
        return false;
    closeGame(running);
    StarteSpiel();
    return false;
}

bool app::_AblageVoreinstellungen_Action()
{
    if (runModal<VoreinMenue>(dialogParent()) == QDialog::Accepted)
        SchreibePref();
    return false;
}

bool app::_AppleAbout_Action()
{
    runModal<About>(dialogParent());
    Event_EnableMenuItems();
    return false;
}

bool app::_TirollaHelp_Action()
{
    HilfeStarten();
    return false;
}

bool app::_QuendalWeb_Action()
{
    Seams::urls().openUrl(QUrl(QString::fromUtf8(BuildSettings::MakerWeb)));
    return false;
}

bool app::_QuendalMail_Action()
{
    const QString address = QString::fromUtf8(BuildSettings::MakerMail);
    Seams::urls().openUrl(
        QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject=Tirolla")));
    return false;
}

bool app::_TirollaWeb_Action()
{
    Seams::urls().openUrl(QUrl(QString::fromUtf8(BuildSettings::ProductWeb)));
    return false;
}

void app::Event_EnableMenuItems()
{
    // Every window carries its own menu bar here; there is no application-wide
    // one. The full-screen item is each game window's own business.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *menu = qobject_cast<Menu *>(window))
            menu->enableItems(HelpAvailable);
        for (Menu *menu : window->findChildren<Menu *>())
            menu->enableItems(HelpAvailable);
    }
}

void app::HilfeStarten()
{
    // The item is disabled without help; a shortcut may still arrive early.
    if (!HilfeEngine)
        return;
    const QString folder = HilfeEngine->HelpFolder();
    HilfeEngine->Run(folder.isEmpty() ? QString() : QDir(folder).filePath(Resourcen::HilfeStart()),
        dialogParent());
}

void app::LoescheHilfeDateien()
{
    // Never unpacked (quit before the first paint): nothing to remove.
    if (!HilfeEngine || !HilfeEngine->unpacked())
        return;
    const QString folder = HilfeEngine->HelpFolder();
    // An empty path would name the current folder: only ever remove the
    // engine's own folder. removeRecursively does not follow links.
    if (folder.isEmpty() || QFileInfo(folder).isSymLink() || !QFileInfo(folder).isDir())
        return;
    QDir(folder).removeRecursively();
}
