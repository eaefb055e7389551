// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/App.h"
#include "core/ChildSession.h"
#include "core/GameSets.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "core/Resourcen.h"
#include "core/ScreenAwake.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "core/Startup.h"
#include "games/GameFactory.h"
#include "games/GameWindow.h"
#include "unihelp/UniHelpEngine.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The help archive `name` in the application's folder, or else the English
// one that every build ships: a language whose own archive is missing still
// gets help. Empty when neither is there.
QString helpArchive(const QString &name)
{
    const QDir folder(Seams::folders().appFolder());
    for (const QString &candidate : { name, QStringLiteral("Help.vv") }) {
        if (!candidate.isEmpty() && QFileInfo(folder.filePath(candidate)).isFile())
            return folder.filePath(candidate);
    }
    return {};
}
} // namespace

app::app(QObject *parent)
    : QObject(parent)
{ }

app::~app()
{
    for (QPointer<GameWindow> &window : m_windows)
        delete window.data();
    // The engine is ours; the shared variable must not outlive it.
    if (HilfeEngine && HilfeEngine->parent() == this) {
        delete HilfeEngine;
        HilfeEngine = nullptr;
    }
}

void app::Event_Open()
{
    StartupMark("open");
    Initialise();
}

void app::Event_Close()
{
    // Before anything that may take time: the screen is the desktop's again.
    ScreenAwake::letGo();
    SchreibePref();
    LoescheHilfeDateien();
}

void app::Initialise()
{
    HelpAvailable = GetHelpAvailable();
    if (HelpAvailable && !HilfeEngine) {
        const QString archive = helpArchive(Resourcen::ResHelpDatei());
        HilfeEngine = new UniHelpEngine(archive, Resourcen::ResHelpTitel(), this);
        connect(HilfeEngine, &UniHelpEngine::externalLinkActivated, this,
            [](const QUrl &url) { Seams::urls().openUrl(url); });
    }
    StartupMark("help engine made");
    Event_EnableMenuItems();
    LesePref();
    // A child's own session starts with the menu bar hidden.
    if (ChildSession::active())
        PrefVollbild = true;
    StartupMark("preferences read");
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
    StarteSpiel();
    Q_EMIT opened();
}

bool app::GetHelpAvailable() const
{
    return !helpArchive(Resourcen::HilfeDatei()).isEmpty();
}

void app::LesePref()
{
    Prefs::load();
}

void app::LesePrefDaten(QIODevice &stream)
{
    Prefs::readState(stream);
}

void app::SetInitialDaten()
{
    Prefs::setDefaults();
}

void app::SchreibeByte(QIODevice &stream, bool value)
{
    Prefs::writeBool(stream, value);
}

void app::SchreibePref()
{
    Prefs::save();
}

bool app::ErstellDateiListe()
{
    return GameSets::scanCurrentSet();
}

void app::StarteSpiel()
{
    if (!ErstellDateiListe())
        return;
    StartupMark("set scanned");
    // A kind outside the table can only come from a damaged file; opening no
    // window would leave the user with nothing to click.
    if (gameWindowSlot(AktSpielart) < 0)
        AktSpielart = SpielartRandom;
    QPointer<GameWindow> &window = m_windows.at(gameWindowSlot(AktSpielart));
    if (!window) {
        window = createGameWindow(AktSpielart);
        bindMenu(*window->menu());
    }
    window->openGame();
    StartupMark("game opened");
}

void app::SchliesseSpiel()
{
    closeGame(AktSpielart);
}

void app::closeGame(qint32 kind)
{
    const int slot = gameWindowSlot(kind);
    if (slot < 0)
        return;
    QPointer<GameWindow> &window = m_windows.at(slot);
    if (!window)
        return;
    window->closeGame();
    // Later: the close may come from a handler running inside this window.
    window->deleteLater();
    window = nullptr;
}

GameWindow *app::currentGameWindow() const
{
    const int slot = gameWindowSlot(AktSpielart);
    return slot < 0 ? nullptr : m_windows.at(slot).data();
}
