// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Resourcen.h"

#include <QCoreApplication>

// Each id is "Resourcen.<Name>"; the //% line is the English default text,
// which the English translation file carries. The default is passed along
// too, so that a translation that failed to load shows it, never the id.

namespace {
// qtTrId gives the id back when no installed translation has it.
QString orDefault(const QString &translated, const char *english)
{
    return translated.startsWith(QLatin1String("Resourcen.")) ? QString::fromUtf8(english)
                                                              : translated;
}
} // namespace

namespace Resourcen {

QString VersionsAusgabe(const QString &)
{
    //% "Version ^0 W"
    return orDefault(qtTrId("Resourcen.VersionsAusgabe"), "Version ^0 W");
}

QString MenueAblageBeenden(const QString &)
{
    //% "Quit"
    return orDefault(qtTrId("Resourcen.MenueAblageBeenden"), "Quit");
}

QString MenueAblageBeendenShort(const QString &)
{
    //% "X"
    return orDefault(qtTrId("Resourcen.MenueAblageBeendenShort"), "X");
}

QString MenuAblage(const QString &)
{
    //% "File"
    return orDefault(qtTrId("Resourcen.MenuAblage"), "File");
}

QString MenuAblageSpielwechseln(const QString &)
{
    //% "Choose game..."
    return orDefault(qtTrId("Resourcen.MenuAblageSpielwechseln"), "Choose game...");
}

QString MenuAblageFullscreen(const QString &)
{
    //% "Fullscreen"
    return orDefault(qtTrId("Resourcen.MenuAblageFullscreen"), "Fullscreen");
}

QString MenuAblageVoreinstellungen(const QString &)
{
    //% "Options..."
    return orDefault(qtTrId("Resourcen.MenuAblageVoreinstellungen"), "Options...");
}

QString MenuHelp(const QString &)
{
    //% "Help"
    return orDefault(qtTrId("Resourcen.MenuHelp"), "Help");
}

QString HilfeMenue(const QString &)
{
    //% "Help about Tirolla"
    return orDefault(qtTrId("Resourcen.HilfeMenue"), "Help about Tirolla");
}

QString MenuHelpQuendalWeb(const QString &)
{
    //% "Quendal on the web..."
    return orDefault(qtTrId("Resourcen.MenuHelpQuendalWeb"), "Quendal on the web...");
}

QString MenuHelpQuendalMail(const QString &)
{
    //% "Mail to Quendal"
    return orDefault(qtTrId("Resourcen.MenuHelpQuendalMail"), "Mail to Quendal");
}

QString MenuHelpTirollaWeb(const QString &)
{
    //% "Tirolla on the web..."
    return orDefault(qtTrId("Resourcen.MenuHelpTirollaWeb"), "Tirolla on the web...");
}

QString MenuAppleAbout(const QString &)
{
    //% "About Tirolla..."
    return orDefault(qtTrId("Resourcen.MenuAppleAbout"), "About Tirolla...");
}

QString HilfeDatei(const QString &)
{
    //% "Help.vv"
    return orDefault(qtTrId("Resourcen.HilfeDatei"), "Help.vv");
}

QString ResHelpDatei(const QString &)
{
    //% "Help.vv"
    return orDefault(qtTrId("Resourcen.ResHelpDatei"), "Help.vv");
}

QString ResHelpTitel(const QString &)
{
    //% "Tirolla Help"
    return orDefault(qtTrId("Resourcen.ResHelpTitel"), "Tirolla Help");
}

QString HilfeStart(const QString &)
{
    //% "001-Introduction.html"
    return orDefault(qtTrId("Resourcen.HilfeStart"), "001-Introduction.html");
}

QString SpielRandom(const QString &)
{
    //% "Pictures by random"
    return orDefault(qtTrId("Resourcen.SpielRandom"), "Pictures by random");
}

QString SpielKeyPress(const QString &)
{
    //% "Picture by Keypress"
    return orDefault(qtTrId("Resourcen.SpielKeyPress"), "Picture by Keypress");
}

QString SpielLetter(const QString &)
{
    //% "Guess first letter"
    return orDefault(qtTrId("Resourcen.SpielLetter"), "Guess first letter");
}

QString SpielMemory(const QString &)
{
    //% "Find same pictures"
    return orDefault(qtTrId("Resourcen.SpielMemory"), "Find same pictures");
}

QString SpielMemoryKlein(const QString &)
{
    //% "Find same pictures (Small)"
    return orDefault(qtTrId("Resourcen.SpielMemoryKlein"), "Find same pictures (Small)");
}

QString SpielMemoryGross(const QString &)
{
    //% "Find same pictures (Big)"
    return orDefault(qtTrId("Resourcen.SpielMemoryGross"), "Find same pictures (Big)");
}

QString SpielZahlenRaten(const QString &)
{
    //% "Guess Numbers"
    return orDefault(qtTrId("Resourcen.SpielZahlenRaten"), "Guess Numbers");
}

QString Open00(const QString &)
{
    //% "Choose game"
    return orDefault(qtTrId("Resourcen.Open00"), "Choose game");
}

QString Open01(const QString &)
{
    //% "Kind of game:"
    return orDefault(qtTrId("Resourcen.Open01"), "Kind of game:");
}

QString Open02(const QString &)
{
    //% "Gameset:"
    return orDefault(qtTrId("Resourcen.Open02"), "Gameset:");
}

QString CancelCaption(const QString &)
{
    //% "Cancel"
    return orDefault(qtTrId("Resourcen.CancelCaption"), "Cancel");
}

QString VoreinMenue00(const QString &)
{
    //% "Preferences"
    return orDefault(qtTrId("Resourcen.VoreinMenue00"), "Preferences");
}

QString VoreinMenue01(const QString &)
{
    //% "General"
    return orDefault(qtTrId("Resourcen.VoreinMenue01"), "General");
}

QString VoreinMenue02(const QString &)
{
    //% "Output of sound"
    return orDefault(qtTrId("Resourcen.VoreinMenue02"), "Output of sound");
}

QString VoreinMenue03(const QString &)
{
    //% "Automatic repetition"
    return orDefault(qtTrId("Resourcen.VoreinMenue03"), "Automatic repetition");
}

QString VoreinMenue04(const QString &)
{
    //% "Title\tType"
    return orDefault(qtTrId("Resourcen.VoreinMenue04"), "Title\tType");
}

QString VoreinMenue05(const QString &)
{
    //% "Usable for:"
    return orDefault(qtTrId("Resourcen.VoreinMenue05"), "Usable for:");
}

QString VoreinMenue06(const QString &)
{
    //% "Show Button \"Quit\""
    return orDefault(qtTrId("Resourcen.VoreinMenue06"), "Show Button \"Quit\"");
}

QString VoreinMenue01A(const QString &)
{
    //% "The folder 'Set "
    return orDefault(qtTrId("Resourcen.VoreinMenue01A"), "The folder 'Set ");
}

QString VoreinMenue01B(const QString &)
{
    //% "' doesn't exist."
    return orDefault(qtTrId("Resourcen.VoreinMenue01B"), "' doesn't exist.");
}

QString VoreinMenue01C(const QString &)
{
    //% "Please, create this again or copy it from the original archive. "
    return orDefault(qtTrId("Resourcen.VoreinMenue01C"),
        "Please, create this again or copy it from the original archive. ");
}

QString VoreinMenue01D(const QString &)
{
    //% "Tirolla needs this folder to work correctly and therefore Tirolla will end."
    return orDefault(qtTrId("Resourcen.VoreinMenue01D"),
        "Tirolla needs this folder to work correctly and therefore Tirolla will end.");
}

QString ErstellDateiListe01(const QString &)
{
    //% "No game set was selected. No pictures can therefore be shown."
    return orDefault(qtTrId("Resourcen.ErstellDateiListe01"),
        "No game set was selected. No pictures can therefore be shown.");
}

QString ErstellDateiListe02A(const QString &)
{
    //% "The folder 'Set "
    return orDefault(qtTrId("Resourcen.ErstellDateiListe02A"), "The folder 'Set ");
}

QString ErstellDateiListe02B(const QString &)
{
    //% "' doesn't exist."
    return orDefault(qtTrId("Resourcen.ErstellDateiListe02B"), "' doesn't exist.");
}

QString ErstellDateiListe02C(const QString &)
{
    //% "Please, create this again or copy it from the original archive. "
    return orDefault(qtTrId("Resourcen.ErstellDateiListe02C"),
        "Please, create this again or copy it from the original archive. ");
}

QString ErstellDateiListe02D(const QString &)
{
    //% "Tirolla needs this folder to work correctly and therefore Tirolla will end."
    return orDefault(qtTrId("Resourcen.ErstellDateiListe02D"),
        "Tirolla needs this folder to work correctly and therefore Tirolla will end.");
}

QString Figuren(const QString &)
{
    //% "Figures"
    return orDefault(qtTrId("Resourcen.Figuren"), "Figures");
}

QString Tierbilder(const QString &)
{
    //% "Animals"
    return orDefault(qtTrId("Resourcen.Tierbilder"), "Animals");
}

QString LeeresSet(const QString &)
{
    //% "Empty"
    return orDefault(qtTrId("Resourcen.LeeresSet"), "Empty");
}

QString GameMemory01A(const QString &)
{
    //% "You need at least "
    return orDefault(qtTrId("Resourcen.GameMemory01A"), "You need at least ");
}

QString GameMemory01B(const QString &)
{
    //% " Bilder für dieses Spiel."
    return orDefault(qtTrId("Resourcen.GameMemory01B"), " Bilder für dieses Spiel.");
}

QString GameMemory01C(const QString &)
{
    //% "Please, put the sufficient number of pictures into the set."
    return orDefault(qtTrId("Resourcen.GameMemory01C"),
        "Please, put the sufficient number of pictures into the set.");
}

QString About01(const QString &)
{
    //% "My special gratitude is for Veltram for the lovely animal pictures."
    return orDefault(qtTrId("Resourcen.About01"),
        "My special gratitude is for Veltram for the lovely animal pictures.");
}

} // namespace Resourcen
