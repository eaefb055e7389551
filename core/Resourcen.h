// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the program shows, and a few file names, as named localisable
// constants. Each getter asks the translator again on every call, so a
// caption follows the language that is installed when it is built.
// The language argument is always empty: the user's current language.
#pragma once

#include <QString>

namespace Resourcen {
// The ^0 is still in the text returned: filling it is left to the caller, so a translation has to
// keep it. The getters here look up their id first and use the English default only when the
// lookup gives the id back, so a translated text that began with "Resourcen." would be taken for a
// missing one.
QString VersionsAusgabe(const QString &language = QString());
QString MenueAblageBeenden(const QString &language = QString());
QString MenueAblageBeendenShort(const QString &language = QString());
QString MenuAblage(const QString &language = QString());
QString MenuAblageSpielwechseln(const QString &language = QString());
QString MenuAblageFullscreen(const QString &language = QString());
QString MenuAblageVoreinstellungen(const QString &language = QString());
QString MenuHelp(const QString &language = QString());
QString HilfeMenue(const QString &language = QString());
QString MenuHelpQuendalWeb(const QString &language = QString());
QString MenuHelpQuendalMail(const QString &language = QString());
QString MenuHelpTirollaWeb(const QString &language = QString());
QString MenuAppleAbout(const QString &language = QString());
// HilfeDatei and ResHelpDatei share the default Help.vv but have ids of their own. A translation
// that renames the file under one id only leaves the two getters with different names.
QString HilfeDatei(const QString &language = QString());
QString ResHelpDatei(const QString &language = QString());
QString ResHelpTitel(const QString &language = QString());
QString HilfeStart(const QString &language = QString());
QString SpielRandom(const QString &language = QString());
QString SpielKeyPress(const QString &language = QString());
QString SpielLetter(const QString &language = QString());
QString SpielMemory(const QString &language = QString());
QString SpielMemoryKlein(const QString &language = QString());
QString SpielMemoryGross(const QString &language = QString());
QString SpielZahlenRaten(const QString &language = QString());
QString Open00(const QString &language = QString());
QString Open01(const QString &language = QString());
QString Open02(const QString &language = QString());
QString CancelCaption(const QString &language = QString());
QString VoreinMenue00(const QString &language = QString());
QString VoreinMenue01(const QString &language = QString());
QString VoreinMenue02(const QString &language = QString());
QString VoreinMenue03(const QString &language = QString());
// A tab parts the words Title and Type; a translation needs it too, or the two run together.
QString VoreinMenue04(const QString &language = QString());
QString VoreinMenue05(const QString &language = QString());
QString VoreinMenue06(const QString &language = QString());
// A ends after an opening quote and B starts with the closing one, so a 3 put between them gives:
// The folder 'Set 3' doesn't exist. C ends in a blank, so D can follow it directly.
QString VoreinMenue01A(const QString &language = QString());
QString VoreinMenue01B(const QString &language = QString());
QString VoreinMenue01C(const QString &language = QString());
QString VoreinMenue01D(const QString &language = QString());
QString ErstellDateiListe01(const QString &language = QString());
// The four English defaults equal those of VoreinMenue01A to 01D but have separate ids, so a
// change of wording there does not reach these.
QString ErstellDateiListe02A(const QString &language = QString());
QString ErstellDateiListe02B(const QString &language = QString());
QString ErstellDateiListe02C(const QString &language = QString());
QString ErstellDateiListe02D(const QString &language = QString());
QString Figuren(const QString &language = QString());
QString Tierbilder(const QString &language = QString());
QString LeeresSet(const QString &language = QString());
QString GameMemory01A(const QString &language = QString());
QString GameMemory01B(const QString &language = QString());
QString GameMemory01C(const QString &language = QString());
QString About01(const QString &language = QString());
} // namespace Resourcen
