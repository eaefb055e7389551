<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="Resourcen.VersionsAusgabe">
        <source>Version ^0 W</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenueAblageBeenden">
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenueAblageBeendenShort">
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuAblage">
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuAblageSpielwechseln">
        <source>Choose game...</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuAblageFullscreen">
        <source>Fullscreen</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuAblageVoreinstellungen">
        <source>Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuHelp">
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.HilfeMenue">
        <source>Help about Tirolla</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuHelpQuendalWeb">
        <source>Quendal on the web...</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuHelpQuendalMail">
        <source>Mail to Quendal</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuHelpTirollaWeb">
        <source>Tirolla on the web...</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.MenuAppleAbout">
        <source>About Tirolla...</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.HilfeDatei">
        <source>Help.vv</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ResHelpDatei">
        <source>Help.vv</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ResHelpTitel">
        <source>Tirolla Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.HilfeStart">
        <source>001-Introduction.html</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielRandom">
        <source>Pictures by random</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielKeyPress">
        <source>Picture by Keypress</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielLetter">
        <source>Guess first letter</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielMemory">
        <source>Find same pictures</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielMemoryKlein">
        <source>Find same pictures (Small)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielMemoryGross">
        <source>Find same pictures (Big)</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.SpielZahlenRaten">
        <source>Guess Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.Open00">
        <source>Choose game</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.Open01">
        <source>Kind of game:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.Open02">
        <source>Gameset:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.CancelCaption">
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue00">
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue01">
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue02">
        <source>Output of sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue03">
        <source>Automatic repetition</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue04">
        <source>Title	Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue05">
        <source>Usable for:</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue06">
        <source>Show Button &quot;Quit&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue01A">
        <source>The folder &apos;Set </source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue01B">
        <source>&apos; doesn&apos;t exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue01C">
        <source>Please, create this again or copy it from the original archive. </source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.VoreinMenue01D">
        <source>Tirolla needs this folder to work correctly and therefore Tirolla will end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ErstellDateiListe01">
        <source>No game set was selected. No pictures can therefore be shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02A">
        <source>The folder &apos;Set </source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02B">
        <source>&apos; doesn&apos;t exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02C">
        <source>Please, create this again or copy it from the original archive. </source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.ErstellDateiListe02D">
        <source>Tirolla needs this folder to work correctly and therefore Tirolla will end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.Figuren">
        <source>Figures</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.Tierbilder">
        <source>Animals</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.LeeresSet">
        <source>Empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.GameMemory01A">
        <source>You need at least </source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.GameMemory01B">
        <source> Bilder für dieses Spiel.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.GameMemory01C">
        <source>Please, put the sufficient number of pictures into the set.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="Resourcen.About01">
        <source>My special gratitude is for Veltram for the lovely animal pictures.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Contents">
        <source>Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Index">
        <source>Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Search">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.SearchButton">
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.IndexHint">
        <source>Type a word to look for</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.SearchHint">
        <source>Words to search for</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.NoMatch">
        <source>No page holds all of these words.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Navigation">
        <source>Navigation</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Back">
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Forward">
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Home">
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.Print">
        <source>Print...</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.PrintTitle">
        <source>Print Help Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.NothingToShow">
        <source>The help could not be unpacked, so there is nothing to show.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.PageMissing">
        <source>The help page &quot;%1&quot; cannot be found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message id="UniHelp.CannotOpen">
        <source>The help could not be opened: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
