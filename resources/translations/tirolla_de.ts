<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="Resourcen.VersionsAusgabe">
        <source>Version ^0 W</source>
        <translation>Version ^0 W</translation>
    </message>
    <message id="Resourcen.MenueAblageBeenden">
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message id="Resourcen.MenueAblageBeendenShort">
        <source>X</source>
        <translation>X</translation>
    </message>
    <message id="Resourcen.MenuAblage">
        <source>File</source>
        <translation>Ablage</translation>
    </message>
    <message id="Resourcen.MenuAblageSpielwechseln">
        <source>Choose game...</source>
        <translation>Spiel wählen...</translation>
    </message>
    <message id="Resourcen.MenuAblageFullscreen">
        <source>Fullscreen</source>
        <translation>Vollbild</translation>
    </message>
    <message id="Resourcen.MenuAblageVoreinstellungen">
        <source>Options...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message id="Resourcen.MenuHelp">
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message id="Resourcen.HilfeMenue">
        <source>Help about Tirolla</source>
        <translation>Hilfe zu Tirolla</translation>
    </message>
    <message id="Resourcen.MenuHelpQuendalWeb">
        <source>Quendal on the web...</source>
        <translation>Quendal im Web...</translation>
    </message>
    <message id="Resourcen.MenuHelpQuendalMail">
        <source>Mail to Quendal</source>
        <translation>E-Mail an Quendal</translation>
    </message>
    <message id="Resourcen.MenuHelpTirollaWeb">
        <source>Tirolla on the web...</source>
        <translation>Tirolla im Web...</translation>
    </message>
    <message id="Resourcen.MenuAppleAbout">
        <source>About Tirolla...</source>
        <translation>Über Tirolla...</translation>
    </message>
    <message id="Resourcen.HilfeDatei">
        <source>Help.vv</source>
        <translation>Hilfe.vv</translation>
    </message>
    <message id="Resourcen.ResHelpDatei">
        <source>Help.vv</source>
        <translation>Hilfe.vv</translation>
    </message>
    <message id="Resourcen.ResHelpTitel">
        <source>Tirolla Help</source>
        <translation>Tirolla-Hilfe</translation>
    </message>
    <message id="Resourcen.HilfeStart">
        <source>001-Introduction.html</source>
        <translation>001-Introduction.html</translation>
    </message>
    <message id="Resourcen.SpielRandom">
        <source>Pictures by random</source>
        <translation>Bilder nach Zufall</translation>
    </message>
    <message id="Resourcen.SpielKeyPress">
        <source>Picture by Keypress</source>
        <translation>Bild auf Tastendruck</translation>
    </message>
    <message id="Resourcen.SpielLetter">
        <source>Guess first letter</source>
        <translation>Anfangsbuchstaben raten</translation>
    </message>
    <message id="Resourcen.SpielMemory">
        <source>Find same pictures</source>
        <translation>Gleiche Bilder finden</translation>
    </message>
    <message id="Resourcen.SpielMemoryKlein">
        <source>Find same pictures (Small)</source>
        <translation>Gleiche Bilder finden (klein)</translation>
    </message>
    <message id="Resourcen.SpielMemoryGross">
        <source>Find same pictures (Big)</source>
        <translation>Gleiche Bilder finden (groß)</translation>
    </message>
    <message id="Resourcen.SpielZahlenRaten">
        <source>Guess Numbers</source>
        <translation>Zahlen raten</translation>
    </message>
    <message id="Resourcen.Open00">
        <source>Choose game</source>
        <translation>Spiel wählen</translation>
    </message>
    <message id="Resourcen.Open01">
        <source>Kind of game:</source>
        <translation>Art des Spiels:</translation>
    </message>
    <message id="Resourcen.Open02">
        <source>Gameset:</source>
        <translation>Spielset:</translation>
    </message>
    <message id="Resourcen.CancelCaption">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="Resourcen.VoreinMenue00">
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="Resourcen.VoreinMenue01">
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message id="Resourcen.VoreinMenue02">
        <source>Output of sound</source>
        <translation>Tonausgabe</translation>
    </message>
    <message id="Resourcen.VoreinMenue03">
        <source>Automatic repetition</source>
        <translation>Automatische Wiederholung</translation>
    </message>
    <message id="Resourcen.VoreinMenue04">
        <source>Title	Type</source>
        <translation>Titel&#x9;Art</translation>
    </message>
    <message id="Resourcen.VoreinMenue05">
        <source>Usable for:</source>
        <translation>Verwendbar für:</translation>
    </message>
    <message id="Resourcen.VoreinMenue06">
        <source>Show Button &quot;Quit&quot;</source>
        <translation>Knopf "Beenden" zeigen</translation>
    </message>
    <message id="Resourcen.VoreinMenue01A">
        <source>The folder &apos;Set </source>
        <translation>Der Ordner 'Set </translation>
    </message>
    <message id="Resourcen.VoreinMenue01B">
        <source>&apos; doesn&apos;t exist.</source>
        <translation>' existiert nicht.</translation>
    </message>
    <message id="Resourcen.VoreinMenue01C">
        <source>Please, create this again or copy it from the original archive. </source>
        <translation>Bitte legen Sie ihn wieder an oder kopieren Sie ihn aus dem Originalarchiv. </translation>
    </message>
    <message id="Resourcen.VoreinMenue01D">
        <source>Tirolla needs this folder to work correctly and therefore Tirolla will end.</source>
        <translation>Tirolla braucht diesen Ordner, um richtig zu arbeiten, und wird deshalb beendet.</translation>
    </message>
    <message id="Resourcen.ErstellDateiListe01">
        <source>No game set was selected. No pictures can therefore be shown.</source>
        <translation>Es wurde kein Spielset gewählt. Deshalb können keine Bilder gezeigt werden.</translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02A">
        <source>The folder &apos;Set </source>
        <translation>Der Ordner 'Set </translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02B">
        <source>&apos; doesn&apos;t exist.</source>
        <translation>' existiert nicht.</translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02C">
        <source>Please, create this again or copy it from the original archive. </source>
        <translation>Bitte legen Sie ihn wieder an oder kopieren Sie ihn aus dem Originalarchiv. </translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02D">
        <source>Tirolla needs this folder to work correctly and therefore Tirolla will end.</source>
        <translation>Tirolla braucht diesen Ordner, um richtig zu arbeiten, und wird deshalb beendet.</translation>
    </message>
    <message id="Resourcen.Figuren">
        <source>Figures</source>
        <translation>Figuren</translation>
    </message>
    <message id="Resourcen.Tierbilder">
        <source>Animals</source>
        <translation>Tierbilder</translation>
    </message>
    <message id="Resourcen.LeeresSet">
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message id="Resourcen.GameMemory01A">
        <source>You need at least </source>
        <translation>Sie brauchen mindestens </translation>
    </message>
    <message id="Resourcen.GameMemory01B">
        <source> Bilder für dieses Spiel.</source>
        <translation> Bilder für dieses Spiel.</translation>
    </message>
    <message id="Resourcen.GameMemory01C">
        <source>Please, put the sufficient number of pictures into the set.</source>
        <translation>Bitte legen Sie genügend Bilder in das Set.</translation>
    </message>
    <message id="Resourcen.About01">
        <source>My special gratitude is for Veltram for the lovely animal pictures.</source>
        <translation>Mein besonderer Dank gilt Veltram für die schönen Tierbilder.</translation>
    </message>
    <message id="UniHelp.Contents">
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message id="UniHelp.Index">
        <source>Index</source>
        <translation>Stichwörter</translation>
    </message>
    <message id="UniHelp.Search">
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message id="UniHelp.SearchButton">
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message id="UniHelp.IndexHint">
        <source>Type a word to look for</source>
        <translation>Ein Stichwort eingeben</translation>
    </message>
    <message id="UniHelp.SearchHint">
        <source>Words to search for</source>
        <translation>Gesuchte Wörter</translation>
    </message>
    <message id="UniHelp.NoMatch">
        <source>No page holds all of these words.</source>
        <translation>Keine Seite enthält alle diese Wörter.</translation>
    </message>
    <message id="UniHelp.Navigation">
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message id="UniHelp.Back">
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="UniHelp.Forward">
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message id="UniHelp.Home">
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message id="UniHelp.Print">
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message id="UniHelp.PrintTitle">
        <source>Print Help Page</source>
        <translation>Hilfeseite drucken</translation>
    </message>
    <message id="UniHelp.NothingToShow">
        <source>The help could not be unpacked, so there is nothing to show.</source>
        <translation>Die Hilfe konnte nicht entpackt werden, daher gibt es nichts zu zeigen.</translation>
    </message>
    <message id="UniHelp.PageMissing">
        <source>The help page &quot;%1&quot; cannot be found.</source>
        <translation>Die Hilfeseite „%1“ wurde nicht gefunden.</translation>
    </message>
    <message id="UniHelp.CannotOpen">
        <source>The help could not be opened: %1</source>
        <translation>Die Hilfe konnte nicht geöffnet werden: %1</translation>
    </message>
</context>
</TS>
