// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/App.h"
#include "app/GameSets.h"
#include "app/Resourcen.h"
#include "app/Seams.h"
#include "app/Shared.h"
#include "app/Startup.h"
#include "games/AfterPaint.h"
#include "games/GameFactory.h"
#include "games/GameWindow.h"
#include "unihelp/UniHelpEngine.h"

#include <QDir>
#include <QFileInfo>

namespace {
app *s_instance = nullptr;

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
{
    s_instance = this;
}

app::~app()
{
    for (QPointer<GameWindow> &window : m_windows)
        delete window.data();
    // The engine is ours; the shared variable must not outlive it.
    if (HilfeEngine && HilfeEngine->parent() == this) {
        delete HilfeEngine;
        HilfeEngine = nullptr;
    }
    if (s_instance == this)
        s_instance = nullptr;
}

app *app::instance()
{
    return s_instance;
}

void app::Event_Open()
{
    StartupMark("open");
    Initialise();
}

void app::Event_Close()
{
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
    StartupMark("preferences read");
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
    StarteSpiel();
    // The help pages are not needed for the first picture.
    if (GameWindow *window = currentGameWindow(); window && HilfeEngine)
        RunAfterFirstPaint(window, [engine = QPointer<UniHelpEngine>(HilfeEngine)] {
            if (engine)
                engine->unpack();
        });
}

bool app::GetHelpAvailable() const
{
    return !helpArchive(Resourcen::HilfeDatei()).isEmpty();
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
    if (!window)
        window = createGameWindow(AktSpielart);
    window->openGame();
    StartupMark("game opened");
}

void app::SchliesseSpiel()
{
    const int slot = gameWindowSlot(AktSpielart);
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
