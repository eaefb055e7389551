// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "TestSeams.h"
#include "core/BuildSettings.h"
#include "core/Menu.h"
#include "core/Resourcen.h"
#include "core/Shared.h"
#include "core/Translations.h"
#include "games/GameWindow.h"
#include "shell/App.h"
#include "unihelp/HelpArchive.h"
#include "unihelp/HelpViewer.h"
#include "unihelp/UniHelpEngine.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

// Checks the menu bar: its structure, the commands behind its items, and how the help item depends
// on the archive beside the program. A Menu can be built on its own, and bindMenu connects it to
// an app's commands. Event_Open starts the application and its help, while the global HilfeEngine
// shows whether help was found. TestEnvironment stands in for the outside world, recording opened
// URLs and quit requests and supplying the application folder. Files and translations therefore
// have to be in place before Event_Open runs. The metatype lets menu roles travel through the data
// tables.
Q_DECLARE_METATYPE(QAction::MenuRole)

namespace {

// Gives chosen resource strings another text, as a translation would.
class OverridingTranslator final : public QTranslator
{
public:
    // Replacement texts, keyed by the resource id that the program passes as source text, such as
    // "Resourcen.MenueAblageBeendenShort".
    QHash<QByteArray, QString> texts;
    // A QTranslator without a loaded file calls itself empty, and installing an empty one reports
    // failure and announces no language change.
    bool isEmpty() const override { return false; }
    // Looks up by id alone and ignores context and plural count. An id that is not in the table
    // gives a null string, which Qt takes as "not translated here", so it goes on to the
    // translators installed earlier.
    QString translate(const char *, const char *id, const char *, int) const override
    {
        return texts.value(QByteArray(id));
    }
};

// Renders the shortcuts in the order the action holds them, so comparing the lists also checks
// which one comes first. PortableText gives "Ctrl+O" whatever the platform or language, where
// NativeText would vary.
QStringList shortcutTexts(const QAction *action)
{
    QStringList texts;
    for (const QKeySequence &shortcut : action->shortcuts())
        texts.append(shortcut.toString(QKeySequence::PortableText));
    return texts;
}

// A small help archive in the application's folder.
bool writeHelp(const TestEnvironment &env)
{
    // Has to run before Event_Open, which looks for the archive. The first page is the one the
    // help command is expected to open; the second gives a test somewhere else to navigate to.
    return writeHelpArchive(env.appFile(QStringLiteral("Help.vv")),
        { QStringLiteral("001-Introduction.html"), QStringLiteral("002-Games.html") });
}
} // namespace

class MenusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topLevelEntries();
    void items_data();
    void items();
    void quitShortcutFollowsTheLanguage_data();
    void quitShortcutFollowsTheLanguage();
    void quitItemAsksToQuit();
    void urlCommands_data();
    void urlCommands();
    void unboundNothingRuns();
    void gameWindowsAreBound();
    void helpItemFollowsTheArchive_data();
    void helpItemFollowsTheArchive();
    void helpCommandOpensTheStartPage();
    void quitRemovesTheHelpFolder();
    void damagedArchiveRemovesNothing();
    void helpFollowsTheLanguage_data();
    void helpFollowsTheLanguage();
};

void MenusTest::topLevelEntries()
{
    // Declared first here and in the other tests, so it is destroyed last and outlives the menus
    // and the app that use it.
    TestEnvironment env;
    Menu menu;
    QStringList names;
    QStringList texts;
    for (const QAction *top : menu.actions()) {
        names.append(top->objectName());
        texts.append(top->text());
        // A property that was never set reads as an invalid QVariant, whose toBool is false, so
        // this accepts an absent flag as well as a false one.
        QCOMPARE(top->property("autoEnable").toBool(), false);
    }
    // The comparison is of whole lists, so an extra, missing or reordered entry fails too.
    QCOMPARE(names, QStringList({ "UntitledMenu2", "Help", "UntitledMenu7" }));
    QCOMPARE(texts, QStringList({ "File", "Help", "" }));
    QVERIFY(menu.item("UntitledMenu7")->menu()->actions().isEmpty());
}

// The tag of each row is the object name of the item, which items() reads back. Positions start at
// 0 and count separators, and the rows cover 0 to 6 in both menus, so a new item needs a row,
// shifted positions after it and a new count in items().
void MenusTest::items_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("autoEnable");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::addColumn<QAction::MenuRole>("role");

    const QStringList none;
    const QString file("UntitledMenu2");
    const QString help("Help");
    // Marks a separator row. items() expects isSeparator() exactly for this text and then skips
    // the text and role columns.
    const QString separator("-");
    QTest::newRow("AblageSpielwechseln")
        << file << 0 << "Choose game..." << true << QStringList("Ctrl+O") << QAction::NoRole;
    QTest::newRow("UntitledMenu5") << file << 1 << separator << false << none << QAction::NoRole;
    QTest::newRow("AblageFullscreen")
        << file << 2 << "Fullscreen" << true << QStringList("Ctrl+F") << QAction::NoRole;
    QTest::newRow("UntitledMenu4") << file << 3 << separator << false << none << QAction::NoRole;
    // Roles matter on macOS, where Qt moves items with the preferences, quit and about roles into
    // the application menu. NoRole is a setting of its own: the default of a QAction lets Qt guess
    // the role from the text.
    QTest::newRow("AblageVoreinstellungen")
        << file << 4 << "Options..." << true << none << QAction::PreferencesRole;
    QTest::newRow("UntitledMenu3") << file << 5 << separator << false << none << QAction::NoRole;
    QTest::newRow("AblageBeenden")
        << file << 6 << "Quit" << true << QStringList("Ctrl+X") << QAction::QuitRole;
    // The first shortcut is the primary one, which Qt shows beside the item, so the order in this
    // list counts.
    QTest::newRow("TirollaHelp") << help << 0 << "Help about Tirolla" << true
                                 << QStringList({ "Ctrl+?", "F1" }) << QAction::NoRole;
    QTest::newRow("UntitledMenu1") << help << 1 << separator << false << none << QAction::NoRole;
    QTest::newRow("QuendalWeb") << help << 2 << "Quendal on the web..." << true << none
                                << QAction::NoRole;
    QTest::newRow("QuendalMail") << help << 3 << "Mail to Quendal" << true << none
                                 << QAction::NoRole;
    QTest::newRow("UntitledMenu0") << help << 4 << separator << false << none << QAction::NoRole;
    QTest::newRow("TirollaWeb") << help << 5 << "Tirolla on the web..." << true << none
                                << QAction::NoRole;
    QTest::newRow("AppleAbout") << help << 6 << "About Tirolla..." << true << none
                                << QAction::AboutRole;
}

void MenusTest::items()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(bool, autoEnable);
    QFETCH(QStringList, shortcuts);
    QFETCH(QAction::MenuRole, role);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    TestEnvironment env;
    Menu bar;
    const QList<QAction *> items = bar.item(menu)->menu()->actions();
    // QCOMPARE leaves the function on failure, so at(position) below is reached only with seven
    // items and cannot run out of range.
    QCOMPARE(items.size(), 7);
    QAction *action = items.at(position);
    QCOMPARE(action->objectName(), name);
    // The lookup by name has to find items inside the submenus as well, and return the very same
    // action rather than a copy.
    QCOMPARE(bar.item(name), action);
    QCOMPARE(action->isSeparator(), text == "-");
    if (!action->isSeparator())
        QCOMPARE(action->text(), text);
    QCOMPARE(action->property("autoEnable").toBool(), autoEnable);
    QCOMPARE(shortcutTexts(action), shortcuts);
    if (!action->isSeparator())
        QCOMPARE(action->menuRole(), role);
    QVERIFY(action->isVisible());
}

void MenusTest::quitShortcutFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::newRow("empty letter") << QStringLiteral("") << QStringList();
    QTest::newRow("Q") << "Q" << QStringList("Ctrl+Q");
}

// Builds a menu while one resource string is overridden, to show that the letter of the quit
// shortcut comes from the translation: "Q" becomes "Ctrl+Q".
void MenusTest::quitShortcutFollowsTheLanguage()
{
    QFETCH(QString, letter);
    QFETCH(QStringList, shortcuts);
    TestEnvironment env;
    OverridingTranslator translator;
    translator.texts.insert("Resourcen.MenueAblageBeendenShort", letter);
    QCoreApplication::installTranslator(&translator);
    // Makes sure the override is in effect, so a wrong shortcut below cannot be blamed on the
    // translator. If this fails and returns early, the QTranslator destructor uninstalls the
    // translator.
    QCOMPARE(Resourcen::MenueAblageBeendenShort(), letter);
    Menu menu;
    // The override is needed only while the Menu is constructed. The shortcut is checked after its
    // removal, so the menu has to have kept what it read.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shortcutTexts(menu.item("AblageBeenden")), shortcuts);
}

// No app is created or bound here: the quit item reaches the quit request by itself, unlike the
// URL commands.
void MenusTest::quitItemAsksToQuit()
{
    TestEnvironment env;
    Menu menu;
    menu.item("AblageBeenden")->trigger();
    QCOMPARE(env.quit.requests, 1);
}

// Tags are object names again, and urlCommands() triggers the item of that name.
void MenusTest::urlCommands_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("QuendalWeb") << QUrl(QString::fromUtf8(BuildSettings::MakerWeb));
    QTest::newRow("QuendalMail") << QUrl(
        "mailto:" + QString::fromUtf8(BuildSettings::MakerMail) + "?subject=Tirolla");
    QTest::newRow("TirollaWeb") << QUrl(QString::fromUtf8(BuildSettings::ProductWeb));
}

void MenusTest::urlCommands()
{
    QFETCH(QUrl, url);
    TestEnvironment env;
    app application;
    Menu menu;
    // Binding alone is enough for these commands; the test never calls Event_Open.
    application.bindMenu(menu);
    menu.item(QString::fromLatin1(QTest::currentDataTag()))->trigger();
    // Comparing the whole list also catches an item that opens its address twice or opens a second
    // one.
    QCOMPARE(env.urls.opened, QList<QUrl>({ url }));
    QVERIFY(url.isValid());
    QVERIFY(url.scheme() == "https" || url.toString().startsWith("mailto:"));
}

// An app exists but bindMenu is never called, so triggering the items must have no effect outside
// the menu.
void MenusTest::unboundNothingRuns()
{
    TestEnvironment env;
    app application;
    Menu menu;
    for (QAction *action : menu.commandItems()) {
        // The quit item is left out because it works without binding, as quitItemAsksToQuit()
        // shows. The zero quit requests below therefore speak for the other items.
        if (action->objectName() != "AblageBeenden")
            action->trigger();
    }
    QVERIFY(env.urls.opened.isEmpty());
    QCOMPARE(env.quit.requests, 0);
    QVERIFY(!menu.item("TirollaHelp")->isEnabled());
}

// Should bind the bar of every game window the application opens.
void MenusTest::gameWindowsAreBound()
{
    TestEnvironment env;
    env.makeSet(1);
    env.makeSet(2);
    app application;
    application.Event_Open();
    for (const qint32 kind : { SpielartRandom, SpielartNumbers }) {
        // Event_Open has already started a game. It is closed first, then the global AktSpielart
        // is set, because StarteSpiel takes the kind of the new game from there.
        application.SchliesseSpiel();
        AktSpielart = kind;
        application.StarteSpiel();
        // Without this the second round would find the URL of the first still in the list and
        // compare two entries with one.
        env.urls.opened.clear();
        // The window is fetched anew in each round, since the previous one belonged to the game
        // just closed.
        application.currentGameWindow()->menu()->item("TirollaWeb")->trigger();
        QCOMPARE(
            env.urls.opened, QList<QUrl>({ QUrl(QString::fromUtf8(BuildSettings::ProductWeb)) }));
    }
}

void MenusTest::helpItemFollowsTheArchive_data()
{
    QTest::addColumn<bool>("archive");
    QTest::newRow("without Help.vv") << false;
    QTest::newRow("with Help.vv") << true;
}

void MenusTest::helpItemFollowsTheArchive()
{
    QFETCH(bool, archive);
    TestEnvironment env;
    env.makeSet(1);
    if (archive)
        QVERIFY(writeHelp(env));
    app application;
    Menu before; // built before start-up: brought up to date by it
    application.Event_Open();
    Menu after;
    // A menu built after start-up is bound by hand here, while the earlier one gets no bindMenu
    // call from the test and must still end up with the right state.
    application.bindMenu(after);
    QCOMPARE(HilfeEngine != nullptr, archive);
    for (const Menu *menu : { &before, &after }) {
        QCOMPARE(menu->item("TirollaHelp")->isEnabled(), archive);
        QVERIFY(menu->item("QuendalWeb")->isEnabled());
        QVERIFY(menu->item("AblageFullscreen")->isEnabled());
    }
    // Opening a menu asks again.
    after.item("TirollaHelp")->setEnabled(!archive);
    // The item was just put into the wrong state, for example disabled although the archive
    // exists. Emitting the signal stands for the user opening the menu, without a real popup, and
    // must set the state right again.
    Q_EMIT after.item("Help")->menu()->aboutToShow();
    QCOMPARE(after.item("TirollaHelp")->isEnabled(), archive);
}

void MenusTest::helpCommandOpensTheStartPage()
{
    TestEnvironment env;
    env.makeSet(1);
    QVERIFY(writeHelp(env));
    app application;
    application.Event_Open();
    Menu menu;
    application.bindMenu(menu);
    menu.item("TirollaHelp")->trigger();
    HelpViewer *viewer = HilfeEngine->viewer();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), "Tirolla Help");
    QCOMPARE(QFileInfo(viewer->currentPage()).fileName(), "001-Introduction.html");
    // The page has to come from the folder the archive was unpacked into.
    QCOMPARE(QFileInfo(viewer->currentPage()).path(), HilfeEngine->HelpFolder());

    // Moves away from the start page, so that the second trigger has something to undo.
    viewer->showPage(HilfeEngine->HelpFolder() + "/002-Games.html");
    menu.item("TirollaHelp")->trigger();
    QCOMPARE(HilfeEngine->viewer(), viewer);
    QCOMPARE(QFileInfo(viewer->currentPage()).fileName(), "001-Introduction.html");
    // Counts the real windows too: the engine's pointer alone would not reveal a second viewer
    // left open beside the first.
    int viewers = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        viewers += qobject_cast<HelpViewer *>(window) ? 1 : 0;
    QCOMPARE(viewers, 1);
}

void MenusTest::quitRemovesTheHelpFolder()
{
    TestEnvironment env;
    env.makeSet(1);
    QVERIFY(writeHelp(env));
    app application;
    application.Event_Open();
    // Copied before Event_Close, because the folder is expected to be gone afterwards and the path
    // is still needed for the check.
    const QString folder = HilfeEngine->HelpFolder();
    QVERIFY(QFileInfo(folder + "/001-Introduction.html").isFile());
    // A link inside must go without what it points to.
    QVERIFY(QFile::link(env.folders.appFolder(), folder + "/link"));

    application.Event_Close();
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFileInfo(env.appFile("Help.vv")).isFile());
    QVERIFY(QFileInfo(env.appFile("Set 1")).isDir());
}

void MenusTest::damagedArchiveRemovesNothing()
{
    TestEnvironment env;
    env.makeSet(1);
    QFile archive(env.appFile("Help.vv"));
    QVERIFY(archive.open(QIODevice::WriteOnly));
    archive.write("not a help archive");
    archive.close();
    app application;
    application.Event_Open();
    // The file being there is enough for help to count as available, even though it cannot be
    // unpacked; the folder name then stays empty.
    QVERIFY(application.HelpAvailable);
    QCOMPARE(HilfeEngine->HelpFolder(), QString());

    Menu menu;
    application.bindMenu(menu);
    menu.item("TirollaHelp")->trigger();
    QVERIFY(HilfeEngine->viewer()->isVisible());
    application.Event_Close();
    QVERIFY(QFileInfo(env.appFile("Help.vv")).isFile());
    QVERIFY(QFileInfo(env.appFile("Set 1")).isDir());
    // An empty path given to QDir means the current directory, so a clean-up that did not check
    // for the empty folder name could remove the directory the test runs in.
    QVERIFY(QDir::current().exists());
}

void MenusTest::helpFollowsTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("archives"); // the built ones, put beside the program
    QTest::addColumn<QString>("page"); // the title of the page F1 opens; empty: no help
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QStringList both { "Help.vv", "Hilfe.vv" };
    QTest::newRow("German") << german << both << "Willkommen bei Tirolla";
    QTest::newRow("English") << english << both << "Welcome to Tirolla";
    QTest::newRow("German, only Help.vv")
        << german << QStringList("Help.vv") << "Welcome to Tirolla";
    QTest::newRow("German, only Hilfe.vv")
        << german << QStringList("Hilfe.vv") << "Willkommen bei Tirolla";
    QTest::newRow("English, only Hilfe.vv") << english << QStringList("Hilfe.vv") << QString();
}

// Should open the pages of the desktop's language with the help key of the
// game window, and the English ones when that language's archive is missing.
void MenusTest::helpFollowsTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, archives);
    QFETCH(QString, page);
    TestEnvironment env;
    env.makeSet(1);
    for (const QString &name : archives) {
        const QString built = QString::fromUtf8(
            name == "Hilfe.vv" ? TIROLLA_HELP_ARCHIVE_DE : TIROLLA_HELP_ARCHIVE);
        QVERIFY2(QFile::copy(built, env.appFile(name)), qPrintable(built));
    }
    // Comes before the app is created, because both the texts and the choice of archive at
    // start-up depend on the language.
    installTranslations(locale);
    // Puts English back even when a check returns early, so that tests expecting English texts are
    // not affected. It is declared before the app and so runs after the app is destroyed.
    auto english = qScopeGuard([] { installTranslations(QLocale(QLocale::English)); });
    app application;
    application.Event_Open();
    GameWindow *window = application.currentGameWindow();
    QVERIFY(window);
    QCOMPARE(window->menu()->item("TirollaHelp")->isEnabled(), !page.isEmpty());
    QCOMPARE(HilfeEngine != nullptr, !page.isEmpty());
    if (page.isEmpty())
        return;

    window->activateWindow();
    // A shortcut fires only in the active window, and activation is asynchronous, so the key press
    // has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F1);
    HelpViewer *viewer = HilfeEngine->viewer();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), Resourcen::ResHelpTitel());
    QCOMPARE(QFileInfo(viewer->currentPage()).fileName(), Resourcen::HilfeStart());
    // The title inside the page tells which archive was opened; the file name alone need not
    // differ between the languages.
    QCOMPARE(viewer->findChild<QTextBrowser *>("browser")->documentTitle(), page);
    application.Event_Close();
}

QTEST_MAIN(MenusTest)
#include "tst_menus.moc"
