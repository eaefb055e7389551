// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands of the application object and the help launch.
#include "app/App.h"
#include "app/BuildSettings.h"
#include "app/Menu.h"
#include "app/Resourcen.h"
#include "app/Seams.h"
#include "app/Shared.h"
#include "dialogs/Dialogs.h"
#include "unihelp/UniHelpEngine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

bool app::_AblageSpielwechseln_Action()
{
    showChooseGameDialog();
    return false;
}

bool app::_AblageVoreinstellungen_Action()
{
    showPreferencesDialog();
    return false;
}

bool app::_AppleAbout_Action()
{
    showAboutDialog();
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
    HilfeEngine->Run(folder.isEmpty() ? QString() : QDir(folder).filePath(Resourcen::HilfeStart()));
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
