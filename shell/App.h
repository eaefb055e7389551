// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/GameKinds.h"

#include <QObject>
#include <QPointer>

#include <array>

class GameWindow;
class Menu;
class QIODevice;

// The application object: start-up, quit, the game-kind dispatch and the
// commands of the menu bar. Lives beside the QApplication, which MainExport
// owns.
class app : public QObject
{
    Q_OBJECT

public:
    explicit app(QObject *parent = nullptr);
    ~app() override;

    // Whether the help archive is next to the program; set by Initialise.
    bool HelpAvailable = false;

    void Event_Open();
    void Event_Close();
    // Brings the enabled state of every menu bar's items up to date.
    void Event_EnableMenuItems();

    // Menu handlers; each reports the command as not handled. The dialogs
    // change the shared state; these act on what they accepted.
    bool _AppleAbout_Action();
    bool _AblageVoreinstellungen_Action();
    bool _AblageSpielwechseln_Action();
    bool _QuendalWeb_Action();
    bool _QuendalMail_Action();
    bool _TirollaWeb_Action();
    bool _TirollaHelp_Action();

    void SchreibePref();
    void StarteSpiel();
    void SchliesseSpiel();

    void Initialise();
    void LesePref();
    static void LesePrefDaten(QIODevice &stream);
    void SetInitialDaten();
    static void SchreibeByte(QIODevice &stream, bool value);
    // False when the set folder is missing and the program is quitting.
    bool ErstellDateiListe();
    bool GetHelpAvailable() const;
    // Opens the help viewer on the start page.
    void HilfeStarten();
    // Removes the help engine's temporary folder.
    void LoescheHilfeDateien();

    // Binds the items of a menu bar to the handlers above, and keeps their
    // enabled state up to date from now on. Every game window's bar is
    // bound when the window is made.
    void bindMenu(Menu &menu);

    // The window open for the current game kind, or nullptr.
    GameWindow *currentGameWindow() const;

Q_SIGNALS:
    // Start-up is done: the first game window is open (unless the set
    // folder is missing).
    void opened();

private:
    // Closes the window of the given kind, if one is open.
    void closeGame(qint32 kind);
    // The parent for a dialog: the running game's window, or the active one.
    QWidget *dialogParent() const;

    // One shared instance per game-window slot; kinds 4 and 5 share one.
    std::array<QPointer<GameWindow>, GameWindowSlots> m_windows;
};
