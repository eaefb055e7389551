// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Resourcen.h"

#include <QCoreApplication>

// Each id is "Resourcen.<Name>"; the //% line is the English default text,
// which the English translation file carries.

namespace Resourcen {

QString VersionsAusgabe(const QString &)
{
    //% "Version ^0 W"
    return qtTrId("Resourcen.VersionsAusgabe");
}

QString MenueAblageBeenden(const QString &)
{
    //% "Quit"
    return qtTrId("Resourcen.MenueAblageBeenden");
}

QString MenueAblageBeendenShort(const QString &)
{
    //% "X"
    return qtTrId("Resourcen.MenueAblageBeendenShort");
}

QString MenuAblage(const QString &)
{
    //% "File"
    return qtTrId("Resourcen.MenuAblage");
}

QString MenuAblageSpielwechseln(const QString &)
{
    //% "Choose game..."
    return qtTrId("Resourcen.MenuAblageSpielwechseln");
}

QString MenuAblageFullscreen(const QString &)
{
    //% "Fullscreen"
    return qtTrId("Resourcen.MenuAblageFullscreen");
}

QString MenuAblageVoreinstellungen(const QString &)
{
    //% "Options..."
    return qtTrId("Resourcen.MenuAblageVoreinstellungen");
}

QString MenuHelp(const QString &)
{
    //% "Help"
    return qtTrId("Resourcen.MenuHelp");
}

QString HilfeMenue(const QString &)
{
    //% "Help about Tirolla"
    return qtTrId("Resourcen.HilfeMenue");
}

QString MenuHelpQuendalWeb(const QString &)
{
    //% "Quendal on the web..."
    return qtTrId("Resourcen.MenuHelpQuendalWeb");
}

QString MenuHelpQuendalMail(const QString &)
{
    //% "Mail to Quendal"
    return qtTrId("Resourcen.MenuHelpQuendalMail");
}

QString MenuHelpTirollaWeb(const QString &)
{
    //% "Tirolla on the web..."
    return qtTrId("Resourcen.MenuHelpTirollaWeb");
}

QString MenuAppleAbout(const QString &)
{
    //% "About Tirolla..."
    return qtTrId("Resourcen.MenuAppleAbout");
}

QString HilfeDatei(const QString &)
{
    //% "Help.vv"
    return qtTrId("Resourcen.HilfeDatei");
}

QString ResHelpDatei(const QString &)
{
    //% "Help.vv"
    return qtTrId("Resourcen.ResHelpDatei");
}

QString ResHelpTitel(const QString &)
{
    //% "Tirolla Help"
    return qtTrId("Resourcen.ResHelpTitel");
}

QString HilfeStart(const QString &)
{
    //% "001-Introduction.html"
    return qtTrId("Resourcen.HilfeStart");
}

QString SpielRandom(const QString &)
{
    //% "Pictures by random"
    return qtTrId("Resourcen.SpielRandom");
}

QString SpielKeyPress(const QString &)
{
    //% "Picture by Keypress"
    return qtTrId("Resourcen.SpielKeyPress");
}

QString SpielLetter(const QString &)
{
    //% "Guess first letter"
    return qtTrId("Resourcen.SpielLetter");
}

QString SpielMemory(const QString &)
{
    //% "Find same pictures"
    return qtTrId("Resourcen.SpielMemory");
}

QString SpielMemoryKlein(const QString &)
{
    //% "Find same pictures (Small)"
    return qtTrId("Resourcen.SpielMemoryKlein");
}

QString SpielMemoryGross(const QString &)
{
    //% "Find same pictures (Big)"
    return qtTrId("Resourcen.SpielMemoryGross");
}

QString SpielZahlenRaten(const QString &)
{
    //% "Guess Numbers"
    return qtTrId("Resourcen.SpielZahlenRaten");
}

QString Open00(const QString &)
{
    //% "Choose game"
    return qtTrId("Resourcen.Open00");
}

QString Open01(const QString &)
{
    //% "Kind of game:"
    return qtTrId("Resourcen.Open01");
}

QString Open02(const QString &)
{
    //% "Gameset:"
    return qtTrId("Resourcen.Open02");
}

QString CancelCaption(const QString &)
{
    //% "Cancel"
    return qtTrId("Resourcen.CancelCaption");
}

QString VoreinMenue00(const QString &)
{
    //% "Preferences"
    return qtTrId("Resourcen.VoreinMenue00");
}

QString VoreinMenue01(const QString &)
{
    //% "General"
    return qtTrId("Resourcen.VoreinMenue01");
}

QString VoreinMenue02(const QString &)
{
    //% "Output of sound"
    return qtTrId("Resourcen.VoreinMenue02");
}

QString VoreinMenue03(const QString &)
{
    //% "Automatic repetition"
    return qtTrId("Resourcen.VoreinMenue03");
}

QString VoreinMenue04(const QString &)
{
    //% "Title\tType"
    return qtTrId("Resourcen.VoreinMenue04");
}

QString VoreinMenue05(const QString &)
{
    //% "Usable for:"
    return qtTrId("Resourcen.VoreinMenue05");
}

QString VoreinMenue06(const QString &)
{
    //% "Show Button \"Quit\""
    return qtTrId("Resourcen.VoreinMenue06");
}

QString VoreinMenue01A(const QString &)
{
    //% "The folder 'Set "
    return qtTrId("Resourcen.VoreinMenue01A");
}

QString VoreinMenue01B(const QString &)
{
    //% "' doesn't exist."
    return qtTrId("Resourcen.VoreinMenue01B");
}

QString VoreinMenue01C(const QString &)
{
    //% "Please, create this again or copy it from the original archive. "
    return qtTrId("Resourcen.VoreinMenue01C");
}

QString VoreinMenue01D(const QString &)
{
    //% "Tirolla needs this folder to work correctly and therefore Tirolla will end."
    return qtTrId("Resourcen.VoreinMenue01D");
}

QString ErstellDateiListe01(const QString &)
{
    //% "No game set was selected. No pictures can therefore be shown."
    return qtTrId("Resourcen.ErstellDateiListe01");
}

QString ErstellDateiListe02A(const QString &)
{
    //% "The folder 'Set "
    return qtTrId("Resourcen.ErstellDateiListe02A");
}

QString ErstellDateiListe02B(const QString &)
{
    //% "' doesn't exist."
    return qtTrId("Resourcen.ErstellDateiListe02B");
}

QString ErstellDateiListe02C(const QString &)
{
    //% "Please, create this again or copy it from the original archive. "
    return qtTrId("Resourcen.ErstellDateiListe02C");
}

QString ErstellDateiListe02D(const QString &)
{
    //% "Tirolla needs this folder to work correctly and therefore Tirolla will end."
    return qtTrId("Resourcen.ErstellDateiListe02D");
}

QString Figuren(const QString &)
{
    //% "Figures"
    return qtTrId("Resourcen.Figuren");
}

QString Tierbilder(const QString &)
{
    //% "Animals"
    return qtTrId("Resourcen.Tierbilder");
}

QString LeeresSet(const QString &)
{
    //% "Empty"
    return qtTrId("Resourcen.LeeresSet");
}

QString GameMemory01A(const QString &)
{
    //% "You need at least "
    return qtTrId("Resourcen.GameMemory01A");
}

QString GameMemory01B(const QString &)
{
    //% " Bilder für dieses Spiel."
    return qtTrId("Resourcen.GameMemory01B");
}

QString GameMemory01C(const QString &)
{
    //% "Please, put the sufficient number of pictures into the set."
    return qtTrId("Resourcen.GameMemory01C");
}

QString About01(const QString &)
{
    //% "My special gratitude is for Veltram for the lovely animal pictures."
    return qtTrId("Resourcen.About01");
}

} // namespace Resourcen
