// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Resourcen.h"
#include "core/Translations.h"

#include <QTest>

using Getter = QString (*)(const QString &);
// QtTest handles column values by their meta type, so the function pointer type is declared as one
// before it is used as a column. The table can then hold the getters themselves, and each row
// calls its own. Default arguments are not part of a pointer's type: calls through Getter pass the
// QString explicitly, while followsTheInstalledLanguage can write LeeresSet() without one.
Q_DECLARE_METATYPE(Getter)

class ResourcenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // First: before any translation is installed.
    void defaultsWithoutTranslations_data() { texts_data(); }
    // Has to stay in front: QtTest runs the slots in the order of their declaration, and the tests
    // below install translations that outlive them. Further down, it would no longer see the state
    // without translations.
    void defaultsWithoutTranslations();
    void englishDefaults_data() { texts_data(); }
    // Expects the same column as the test before it, so the built-in texts and those shown for an
    // English locale must agree word for word.
    void englishDefaults();
    void germanTexts_data() { texts_data(); }
    void germanTexts();
    void followsTheInstalledLanguage();

private:
    // Not a slot, so QtTest does not take it for a test or a data function of its own. The three
    // _data slots forward to it, which gives their tests the same rows; each test fetches only the
    // columns it needs.
    void texts_data();
};

// A row is named after its getter, so a failure says which text is wrong. The expected texts are
// written out in full and compared as whole strings, so spaces at the ends, tabs and quotes count,
// and a changed wording or translation has to be changed here as well.
void ResourcenTest::texts_data()
{
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // The ^0 must come through unreplaced in both languages, since the getter returns the text
    // with it still inside.
    QTest::newRow("VersionsAusgabe")
        << &Resourcen::VersionsAusgabe << QStringLiteral("Version ^0 W")
        << QStringLiteral("Version ^0 W");
    QTest::newRow("MenueAblageBeenden")
        << &Resourcen::MenueAblageBeenden << QStringLiteral("Quit") << QStringLiteral("Beenden");
    // Both languages use X, so this row cannot show whether German was loaded; the row before it
    // can.
    QTest::newRow("MenueAblageBeendenShort")
        << &Resourcen::MenueAblageBeendenShort << QStringLiteral("X") << QStringLiteral("X");
    QTest::newRow("MenuAblage") << &Resourcen::MenuAblage << QStringLiteral("File")
                                << QStringLiteral("Ablage");
    QTest::newRow("MenuAblageSpielwechseln")
        << &Resourcen::MenuAblageSpielwechseln << QStringLiteral("Choose game...")
        << QStringLiteral("Spiel wählen...");
    QTest::newRow("MenuAblageFullscreen")
        << &Resourcen::MenuAblageFullscreen << QStringLiteral("Fullscreen")
        << QStringLiteral("Vollbild");
    QTest::newRow("MenuAblageVoreinstellungen")
        << &Resourcen::MenuAblageVoreinstellungen << QStringLiteral("Options...")
        << QStringLiteral("Einstellungen...");
    QTest::newRow("MenuHelp") << &Resourcen::MenuHelp << QStringLiteral("Help")
                              << QStringLiteral("Hilfe");
    QTest::newRow("HilfeMenue") << &Resourcen::HilfeMenue << QStringLiteral("Help about Tirolla")
                                << QStringLiteral("Hilfe zu Tirolla");
    QTest::newRow("MenuHelpQuendalWeb")
        << &Resourcen::MenuHelpQuendalWeb << QStringLiteral("Quendal on the web...")
        << QStringLiteral("Quendal im Web...");
    QTest::newRow("MenuHelpQuendalMail")
        << &Resourcen::MenuHelpQuendalMail << QStringLiteral("Mail to Quendal")
        << QStringLiteral("E-Mail an Quendal");
    QTest::newRow("MenuHelpTirollaWeb")
        << &Resourcen::MenuHelpTirollaWeb << QStringLiteral("Tirolla on the web...")
        << QStringLiteral("Tirolla im Web...");
    QTest::newRow("MenuAppleAbout")
        << &Resourcen::MenuAppleAbout << QStringLiteral("About Tirolla...")
        << QStringLiteral("Über Tirolla...");
    // The file name itself depends on the language, Help.vv or Hilfe.vv. ResHelpDatei must give
    // the same pair, so a renamed file means changing both texts.
    QTest::newRow("HilfeDatei") << &Resourcen::HilfeDatei << QStringLiteral("Help.vv")
                                << QStringLiteral("Hilfe.vv");
    QTest::newRow("ResHelpDatei") << &Resourcen::ResHelpDatei << QStringLiteral("Help.vv")
                                  << QStringLiteral("Hilfe.vv");
    QTest::newRow("ResHelpTitel") << &Resourcen::ResHelpTitel << QStringLiteral("Tirolla Help")
                                  << QStringLiteral("Tirolla-Hilfe");
    // Unlike the help file's name, this one is the same in both languages.
    QTest::newRow("HilfeStart") << &Resourcen::HilfeStart << QStringLiteral("001-Introduction.html")
                                << QStringLiteral("001-Introduction.html");
    QTest::newRow("SpielRandom") << &Resourcen::SpielRandom << QStringLiteral("Pictures by random")
                                 << QStringLiteral("Bilder nach Zufall");
    QTest::newRow("SpielKeyPress")
        << &Resourcen::SpielKeyPress << QStringLiteral("Picture by Keypress")
        << QStringLiteral("Bild auf Tastendruck");
    QTest::newRow("SpielLetter") << &Resourcen::SpielLetter << QStringLiteral("Guess first letter")
                                 << QStringLiteral("Anfangsbuchstaben raten");
    QTest::newRow("SpielMemory") << &Resourcen::SpielMemory << QStringLiteral("Find same pictures")
                                 << QStringLiteral("Gleiche Bilder finden");
    QTest::newRow("SpielMemoryKlein")
        << &Resourcen::SpielMemoryKlein << QStringLiteral("Find same pictures (Small)")
        << QStringLiteral("Gleiche Bilder finden (klein)");
    QTest::newRow("SpielMemoryGross")
        << &Resourcen::SpielMemoryGross << QStringLiteral("Find same pictures (Big)")
        << QStringLiteral("Gleiche Bilder finden (groß)");
    QTest::newRow("SpielZahlenRaten")
        << &Resourcen::SpielZahlenRaten << QStringLiteral("Guess Numbers")
        << QStringLiteral("Zahlen raten");
    QTest::newRow("Open00") << &Resourcen::Open00 << QStringLiteral("Choose game")
                            << QStringLiteral("Spiel wählen");
    QTest::newRow("Open01") << &Resourcen::Open01 << QStringLiteral("Kind of game:")
                            << QStringLiteral("Art des Spiels:");
    QTest::newRow("Open02") << &Resourcen::Open02 << QStringLiteral("Gameset:")
                            << QStringLiteral("Spielset:");
    QTest::newRow("CancelCaption")
        << &Resourcen::CancelCaption << QStringLiteral("Cancel") << QStringLiteral("Abbrechen");
    // English says Preferences here but Options... for MenuAblageVoreinstellungen, while German
    // uses Einstellungen for both. The two getters therefore cannot share one text.
    QTest::newRow("VoreinMenue00") << &Resourcen::VoreinMenue00 << QStringLiteral("Preferences")
                                   << QStringLiteral("Einstellungen");
    QTest::newRow("VoreinMenue01")
        << &Resourcen::VoreinMenue01 << QStringLiteral("General") << QStringLiteral("Allgemein");
    QTest::newRow("VoreinMenue02") << &Resourcen::VoreinMenue02 << QStringLiteral("Output of sound")
                                   << QStringLiteral("Tonausgabe");
    QTest::newRow("VoreinMenue03")
        << &Resourcen::VoreinMenue03 << QStringLiteral("Automatic repetition")
        << QStringLiteral("Automatische Wiederholung");
    // The tab belongs to the text, and the translation has to keep it between its two words.
    QTest::newRow("VoreinMenue04") << &Resourcen::VoreinMenue04 << QStringLiteral("Title\tType")
                                   << QStringLiteral("Titel\tArt");
    QTest::newRow("VoreinMenue05") << &Resourcen::VoreinMenue05 << QStringLiteral("Usable for:")
                                   << QStringLiteral("Verwendbar für:");
    QTest::newRow("VoreinMenue06")
        << &Resourcen::VoreinMenue06 << QStringLiteral("Show Button \"Quit\"")
        << QStringLiteral("Knopf \"Beenden\" zeigen");
    // One half of a sentence: it ends after an opening quote, the word Set and a space, and the
    // next text starts with the closing quote. With a set number of 4 between them they read: The
    // folder 'Set 4' doesn't exist.
    QTest::newRow("VoreinMenue01A")
        << &Resourcen::VoreinMenue01A << QStringLiteral("The folder 'Set ")
        << QStringLiteral("Der Ordner 'Set ");
    QTest::newRow("VoreinMenue01B")
        << &Resourcen::VoreinMenue01B << QStringLiteral("' doesn't exist.")
        << QStringLiteral("' existiert nicht.");
    // The space at the end separates this sentence from the one in VoreinMenue01D when they are
    // joined. Without it the text would run on as "archive.Tirolla", and the German one needs it
    // just as much.
    QTest::newRow("VoreinMenue01C")
        << &Resourcen::VoreinMenue01C
        << QStringLiteral("Please, create this again or copy it from the original archive. ")
        << QStringLiteral(
               "Bitte legen Sie ihn wieder an oder kopieren Sie ihn aus dem Originalarchiv. ");
    QTest::newRow("VoreinMenue01D")
        << &Resourcen::VoreinMenue01D
        << QStringLiteral(
               "Tirolla needs this folder to work correctly and therefore Tirolla will end.")
        << QStringLiteral(
               "Tirolla braucht diesen Ordner, um richtig zu arbeiten, und wird deshalb beendet.");
    // The GameSets tests expect this English sentence from ErstellDateiListe when the set number
    // is 0 or 6, so a new wording has to be entered there too.
    QTest::newRow("ErstellDateiListe01")
        << &Resourcen::ErstellDateiListe01
        << QStringLiteral("No game set was selected. No pictures can therefore be shown.")
        << QStringLiteral(
               "Es wurde kein Spielset gewählt. Deshalb können keine Bilder gezeigt werden.");
    // The four texts from here repeat the wording of VoreinMenue01A to VoreinMenue01D but have
    // getters of their own, so a change to one group does not reach the other. missingFolderQuits
    // expects the same wording as a single message, with the set number after the first part and
    // two carriage returns before the third.
    QTest::newRow("ErstellDateiListe02A")
        << &Resourcen::ErstellDateiListe02A << QStringLiteral("The folder 'Set ")
        << QStringLiteral("Der Ordner 'Set ");
    QTest::newRow("ErstellDateiListe02B")
        << &Resourcen::ErstellDateiListe02B << QStringLiteral("' doesn't exist.")
        << QStringLiteral("' existiert nicht.");
    QTest::newRow("ErstellDateiListe02C")
        << &Resourcen::ErstellDateiListe02C
        << QStringLiteral("Please, create this again or copy it from the original archive. ")
        << QStringLiteral(
               "Bitte legen Sie ihn wieder an oder kopieren Sie ihn aus dem Originalarchiv. ");
    QTest::newRow("ErstellDateiListe02D")
        << &Resourcen::ErstellDateiListe02D
        << QStringLiteral(
               "Tirolla needs this folder to work correctly and therefore Tirolla will end.")
        << QStringLiteral(
               "Tirolla braucht diesen Ordner, um richtig zu arbeiten, und wird deshalb beendet.");
    // The next three texts serve as default set names: the preferences tests expect Figures for
    // set 1, Animals for set 2 and Empty for the others. Those tests also read ids such as
    // Resourcen.Figuren from a file and expect these texts in their place, so changing one here
    // affects them as well.
    QTest::newRow("Figuren") << &Resourcen::Figuren << QStringLiteral("Figures")
                             << QStringLiteral("Figuren");
    QTest::newRow("Tierbilder") << &Resourcen::Tierbilder << QStringLiteral("Animals")
                                << QStringLiteral("Tierbilder");
    QTest::newRow("LeeresSet") << &Resourcen::LeeresSet << QStringLiteral("Empty")
                               << QStringLiteral("Leer");
    // The space at the end is part of the text in both languages and keeps it apart from whatever
    // is joined on behind it.
    QTest::newRow("GameMemory01A")
        << &Resourcen::GameMemory01A << QStringLiteral("You need at least ")
        << QStringLiteral("Sie brauchen mindestens ");
    QTest::newRow("GameMemory01B")
        << &Resourcen::GameMemory01B << QStringLiteral(" Bilder für dieses Spiel.")
        << QStringLiteral(" Bilder für dieses Spiel.");
    QTest::newRow("GameMemory01C")
        << &Resourcen::GameMemory01C
        << QStringLiteral("Please, put the sufficient number of pictures into the set.")
        << QStringLiteral("Bitte legen Sie genügend Bilder in das Set.");
    QTest::newRow("About01")
        << &Resourcen::About01
        << QStringLiteral("My special gratitude is for Veltram for the lovely animal pictures.")
        << QStringLiteral("Mein besonderer Dank gilt Veltram für die schönen Tierbilder.");
}

// Should show the English default, never the id, when no translation loaded.
void ResourcenTest::defaultsWithoutTranslations()
{
    QFETCH(Getter, getter);
    QFETCH(QString, english);
    QCOMPARE(getter(QString()), english);
}

void ResourcenTest::englishDefaults()
{
    QFETCH(Getter, getter);
    QFETCH(QString, english);
    // Called again for each row, so installing the same language repeatedly must go on giving the
    // same texts.
    installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(getter(QString()), english);
}

void ResourcenTest::germanTexts()
{
    QFETCH(Getter, getter);
    QFETCH(QString, german);
    // In a full run the first row switches over from the English installed by the test before, and
    // the later rows install German over German.
    installTranslations(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(getter(QString()), german);
}

// Should ask the translator on every call rather than keep the first answer.
void ResourcenTest::followsTheInstalledLanguage()
{
    // Uses Austria where germanTexts uses Germany: the language decides which texts are loaded,
    // not the country.
    installTranslations(QLocale(QLocale::German, QLocale::Austria));
    QCOMPARE(Resourcen::LeeresSet(), QStringLiteral("Leer"));
    // German has to be installed first for this step to prove anything. There are no French texts
    // to show, so the answer falls back to the English default; a German translator that was still
    // installed would go on answering Leer.
    installTranslations(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(Resourcen::LeeresSet(), QStringLiteral("Empty"));
}

// Provides a QCoreApplication, which Qt needs for installing translators, without requiring a
// display.
QTEST_GUILESS_MAIN(ResourcenTest)
#include "tst_resourcen.moc"
