// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <array>

class GameWindow;
class QIODevice;

// The application object: start-up, quit, the game-kind dispatch and the
// preferences file. Lives beside the QApplication, which MainExport owns.
class app : public QObject
{
    Q_OBJECT

public:
    explicit app(QObject *parent = nullptr);
    ~app() override;

    // The one application object of the run, or nullptr.
    static app *instance();

    // Whether the help archive is next to the program; set by Initialise.
    bool HelpAvailable = false;

    void Event_Open();
    void Event_Close();
    // Brings the enabled state of every menu bar's items up to date.
    void Event_EnableMenuItems();

    // Menu handlers, bound to the items by name (`_` + item + `_Action`).
    // Each reports the command as not handled.
    Q_INVOKABLE bool _AppleAbout_Action();
    Q_INVOKABLE bool _AblageVoreinstellungen_Action();
    Q_INVOKABLE bool _AblageSpielwechseln_Action();
    Q_INVOKABLE bool _QuendalWeb_Action();
    Q_INVOKABLE bool _QuendalMail_Action();
    Q_INVOKABLE bool _TirollaWeb_Action();
    Q_INVOKABLE bool _TirollaHelp_Action();

    void SchreibePref();
    void StarteSpiel();
    void SchliesseSpiel();

    void Initialise();
    void LesePref();
    // The file layout touches only the shared state, so the stream halves
    // need no application object (the fuzz target drives them alone).
    static void LesePrefDaten(QIODevice &stream);
    void SetInitialDaten();
    static void SchreibeByte(QIODevice &stream, bool value);
    // The body of SchreibePref: the whole layout onto an open stream.
    static void SchreibePrefDaten(QIODevice &stream);
    // False when the set folder is missing and the program is quitting.
    bool ErstellDateiListe();
    bool GetHelpAvailable() const;
    // Opens the help viewer on the start page.
    void HilfeStarten();
    // Removes the help engine's temporary folder.
    void LoescheHilfeDateien();

    // The window open for the current game kind, or nullptr.
    GameWindow *currentGameWindow() const;

private:
    // One shared instance per game-window class; kinds 4 and 5 share one.
    std::array<QPointer<GameWindow>, 5> m_windows;
};
