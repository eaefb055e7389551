// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "ZipFixture.h"
#include "core/Translations.h"
#include "unihelp/HelpArchive.h"
#include "unihelp/HelpPages.h"
#include "unihelp/HelpViewer.h"
#include "unihelp/UniHelpEngine.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// The three strings go into the markup as they are, without escaping, so a title or keyword
// holding a quote or an angle bracket would break the page. An empty keywords string still writes
// the meta tag, with empty content.
QByteArray page(const char *title, const char *keywords, const char *body)
{
    return QByteArray("<html><head><title>") + title + "</title><meta name=\"keywords\" content=\""
        + keywords + "\"></head><body>" + body + "</body></html>";
}

// Three pages named out of title order, and a page beside the folder.
bool writeHelp(const QString &base)
{
    // The wording is part of the tests: "pictures" stands three times in The games and once in
    // each of the other two pages, which gives the order search_data() expects. The links in the
    // first page cover the cases links() clicks through. The chain stops at the first file that
    // cannot be written and returns false.
    return writeFile(base + "/help/001-Introduction.html",
               page("Welcome", "start, games",
                   "<p>Tirolla shows pictures.</p>"
                   "<a href=\"002-Games.html\">games</a>"
                   " <a href=\"https://www.example.org/\">web</a>"
                   " <a href=\"mailto:a@example.org\">mail</a> <a href=\"../outside.html\">out</a>"
                   " <a href=\"file:///etc/passwd\">system</a> <a href=\"missing.html\">gone</a>"))
        && writeFile(base + "/help/002-Games.html",
            page("The games", "Games, keys",
                "<p>Press a key to see pictures, pictures and pictures.</p>"))
        && writeFile(base + "/help/003-Sets.html",
            page("Game sets", "folders", "<p>Put pictures in a folder.</p>"))
        && writeFile(base + "/outside.html", page("Outside", "", "<p>not help</p>"));
}

// Two German pages, with umlauts and ß in their text and keywords.
bool writeGermanHelp(const QString &folder)
{
    // One page writes Straße, the other STRASSE, so a search finds both only if it treats ß and SS
    // alike. The keywords are unsorted and spread over both pages, so the index has to merge the
    // pages before it sorts.
    return writeFile(folder + "/001-Spiele.html",
               page("Spiele", "Zahlen, Übung, Affe, Öl, Straße",
                   "<p>Übung macht den Meister: Übungen für jeden Tag, auf der Straße.</p>"))
        && writeFile(folder + "/002-Ordner.html",
            page("Ordner", "Ufer, Äpfel, Ordner, Apfel", "<p>DIE STRASSE ZUM ORDNER AM UFER.</p>"));
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Filtering hides rows and leaves them in the list, so count() stays the same. A check on a filter
// has to pass true for visibleOnly, or it sees every row.
QStringList itemTexts(const QListWidget *list, bool visibleOnly = false)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (!visibleOnly || !list->item(row)->isHidden())
            texts.append(list->item(row)->text());
    }
    return texts;
}

} // namespace

// QtTest runs initTestCase() once, then init() before every test and every data row, so each
// starts from the same three pages and builds its own viewer or engine. The widgets are reached by
// object name through findChild(), which makes those names part of what is tested: a renamed
// widget gives a null pointer here.
class HelpViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pagesAreReadWithTitlesAndKeywords();
    void search_data();
    void search();
    void contentsAndIndex();
    void germanSearch_data();
    void germanSearch();
    void germanIndexAndViewer();
    void links();
    void history();
    void searchTab();
    void printing();
    void engineUnpacksAndShowsOneWindow();
    void damagedArchiveLeavesNoFolder_data();
    void damagedArchiveLeavesNoFolder();
    void labelsFollowTheLanguage_data();
    void labelsFollowTheLanguage();

private:
    // One folder for the whole run, emptied by init(). The help lies in a subfolder, so that
    // outside.html, Help.vv and page.pdf can lie beside it without being help pages.
    QTemporaryDir m_base;
    QString help() const { return m_base.filePath("help"); }
};

void HelpViewerTest::initTestCase()
{
    // Several tests compare English text, such as "could not", so the language must not depend on
    // the machine's locale. labelsFollowTheLanguage() changes it and has to put this one back.
    installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
}

void HelpViewerTest::init()
{
    // removeRecursively() deletes the folder itself as well, so it is made again before anything
    // is written. Leftovers would mislead later tests: 004-Untitled.html would be a fourth page,
    // and the "missing" row of the damaged archives needs Help.vv to be absent.
    QDir(m_base.path()).removeRecursively();
    QDir().mkpath(m_base.path());
    QVERIFY(writeHelp(m_base.path()));
}

void HelpViewerTest::pagesAreReadWithTitlesAndKeywords()
{
    const QList<HelpPage> pages = loadHelpPages(help());
    // Four files were written, but outside.html lies above the help folder and must not be
    // counted.
    QCOMPARE(pages.size(), 3);
    QCOMPARE(fileName(pages.at(0).path), "001-Introduction.html");
    QCOMPARE(pages.at(1).title, "The games");
    // The keywords are split at commas and trimmed but keep their case: "Games, keys" becomes
    // "Games" and "keys".
    QCOMPARE(pages.at(1).keywords, QStringList({ "Games", "keys" }));
    QVERIFY(pages.at(1).text.contains("Press a key"));
    QVERIFY(!pages.at(1).text.contains("<p>"));
    // A page without a title is named after its file.
    QVERIFY(writeFile(help() + "/004-Untitled.html", "<p>no title</p>"));
    QCOMPARE(readHelpPage(help() + "/004-Untitled.html").title, "004-Untitled");
}

void HelpViewerTest::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("most hits first")
        << "pictures" << QStringList({ "The games", "Welcome", "Game sets" });
    // Every page has "pictures", but only The games also has "key", so one matching word is not
    // enough. The doubled space separates the words as a single one would.
    QTest::newRow("every word, case ignored") << "PICTURES  Key" << QStringList({ "The games" });
    // The word stands in that page's title only, not in its text or keywords.
    QTest::newRow("title counts") << "welcome" << QStringList({ "Welcome" });
    QTest::newRow("no page") << "zebra" << QStringList();
    // A query without words finds no page, rather than every page.
    QTest::newRow("blank") << "   " << QStringList();
}

void HelpViewerTest::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    const QList<HelpPage> pages = loadHelpPages(help());
    QStringList found;
    // The search returns positions in the list it was given, best match first, so they mean
    // something only together with this same list.
    for (const int index : searchHelpPages(pages, query))
        found.append(pages.at(index).title);
    QCOMPARE(found, titles);
}

void HelpViewerTest::contentsAndIndex()
{
    HelpViewer viewer(help());
    auto *contents = viewer.findChild<QListWidget *>("contents");
    QCOMPARE(itemTexts(contents), QStringList({ "Welcome", "The games", "Game sets" }));
    // Calling the signal runs the connected slots at once, so no window has to be shown and no
    // mouse event sent. The other tests click items and links in the same way.
    contents->itemClicked(contents->item(2));
    QCOMPARE(fileName(viewer.currentPage()), "003-Sets.html");

    auto *index = viewer.findChild<QListWidget *>("index");
    // Each row is a keyword, an en dash and the page title, and a keyword used by two pages gets a
    // row for each. The order ignores case: by character code, "Games" would come before
    // "folders".
    QCOMPARE(itemTexts(index),
        QStringList({ "folders \u2013 Game sets", "games \u2013 Welcome", "Games \u2013 The games",
            "keys \u2013 The games", "start \u2013 Welcome" }));
    auto *filter = viewer.findChild<QLineEdit *>("indexFilter");
    filter->setText("KEY");
    QCOMPARE(itemTexts(index, true), QStringList({ "keys \u2013 The games" }));
    // Return opens the entry the filter has left, here the only visible one, although it is not
    // the first row of the list.
    filter->returnPressed();
    QCOMPARE(fileName(viewer.currentPage()), "002-Games.html");
    // The contents list follows the page shown.
    QCOMPARE(contents->currentRow(), 1);
}

void HelpViewerTest::germanSearch_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("lower-case umlaut") << QString::fromUtf8("übung") << QStringList({ "Spiele" });
    QTest::newRow("capital umlaut") << QString::fromUtf8("ÜBUNGEN") << QStringList({ "Spiele" });
    // Here the umlaut is a plain u followed by a combining mark, while the page holds the single
    // character, so the two match only after both are brought to one form.
    QTest::newRow("decomposed umlaut")
        << QString::fromUtf8("u\u0308bung") << QStringList({ "Spiele" });
    QTest::newRow("ß finds SS") << QString::fromUtf8("straße")
                                << QStringList({ "Spiele", "Ordner" });
    QTest::newRow("ss finds ß") << QString::fromUtf8("strasse")
                                << QStringList({ "Spiele", "Ordner" });
    // Both pages contain the street in some spelling, but only the second has "ordner", so this
    // also checks that every word is required.
    QTest::newRow("capital ß") << QString::fromUtf8("STRAẞE ordner") << QStringList({ "Ordner" });
}

void HelpViewerTest::germanSearch()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    // A folder of its own keeps the English pages from init() out of the results.
    QTemporaryDir folder;
    QVERIFY(writeGermanHelp(folder.path()));
    const QList<HelpPage> pages = loadHelpPages(folder.path());
    QStringList found;
    for (const int index : searchHelpPages(pages, query))
        found.append(pages.at(index).title);
    QCOMPARE(found, titles);
}

void HelpViewerTest::germanIndexAndViewer()
{
    QTemporaryDir folder;
    QVERIFY(writeGermanHelp(folder.path()));
    const QList<HelpPage> pages = loadHelpPages(folder.path());
    QStringList keywords;
    // The locale is passed in because the installed language is English here. By character code,
    // Äpfel, Öl and Übung would all come after Zahlen.
    for (const HelpIndexEntry &entry : helpIndex(pages, QLocale(QLocale::German, QLocale::Germany)))
        keywords.append(entry.keyword);
    // Umlauts among their base letters, as German dictionaries sort them.
    QCOMPARE(keywords,
        QString::fromUtf8("Affe Apfel Äpfel Öl Ordner Straße Übung Ufer Zahlen").split(' '));

    // The index filter ignores case as the search does.
    HelpViewer viewer(folder.path());
    auto *index = viewer.findChild<QListWidget *>("index");
    viewer.findChild<QLineEdit *>("indexFilter")->setText("STRASSE");
    QCOMPARE(itemTexts(index, true), QStringList({ QString::fromUtf8("Straße \u2013 Spiele") }));

    // A search result opens with the word marked, however the page writes it.
    auto *results = viewer.findChild<QListWidget *>("searchResults");
    viewer.runSearch("STRASSE");
    results->itemClicked(results->item(0));
    // The selection must be found in the page's own text: the query has seven letters and Straße
    // six, so marking by the query's length would take in one character too many.
    QCOMPARE(viewer.findChild<QTextBrowser *>("browser")->textCursor().selectedText(),
        QString::fromUtf8("Straße"));
}

void HelpViewerTest::links()
{
    HelpViewer viewer(help());
    auto *browser = viewer.findChild<QTextBrowser *>("browser");
    QSignalSpy external(&viewer, &HelpViewer::externalLinkActivated);
    viewer.start(help() + "/001-Introduction.html");
    QCOMPARE(fileName(viewer.currentPage()), "001-Introduction.html");

    browser->anchorClicked(QUrl("https://www.example.org/"));
    browser->anchorClicked(QUrl("mailto:a@example.org"));
    QCOMPARE(external.size(), 2);
    QCOMPARE(external.at(0).at(0).toUrl(), QUrl("https://www.example.org/"));
    QCOMPARE(external.at(1).at(0).toUrl(), QUrl("mailto:a@example.org"));

    // Files beside the help are not the help's to show.
    browser->anchorClicked(QUrl("../outside.html"));
    browser->anchorClicked(QUrl("file:///etc/passwd"));
    // Both the current page and the text are checked, since a refused file could still have been
    // loaded into the browser without changing currentPage().
    QCOMPARE(fileName(viewer.currentPage()), "001-Introduction.html");
    QVERIFY(!browser->toPlainText().contains("not help"));

    browser->anchorClicked(QUrl("missing.html"));
    // A link to a page that is not there shows a message naming the file, and links go on working
    // afterwards.
    QVERIFY(browser->toPlainText().contains("missing.html"));
    browser->anchorClicked(QUrl("002-Games.html"));
    QCOMPARE(fileName(viewer.currentPage()), "002-Games.html");
    QVERIFY(browser->toPlainText().contains("Press a key"));
    // Still the two from above: neither the refused files nor the missing page may be passed on as
    // external links.
    QCOMPARE(external.size(), 2);
}

void HelpViewerTest::history()
{
    HelpViewer viewer(help());
    auto *back = viewer.findChild<QAction *>("back");
    auto *forward = viewer.findChild<QAction *>("forward");
    auto *home = viewer.findChild<QAction *>("home");
    viewer.start(help() + "/001-Introduction.html");
    // The page given to start() is the first in the history, so there is nothing to go back to
    // yet.
    QVERIFY(!back->isEnabled());
    viewer.showPage(help() + "/002-Games.html");
    viewer.showPage(help() + "/003-Sets.html");
    back->trigger();
    QCOMPARE(fileName(viewer.currentPage()), "002-Games.html");
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(fileName(viewer.currentPage()), "003-Sets.html");
    // The history has run 001, 002, 003, back to 002 and forward to 003. Going home from there
    // must still leave a page to go back to.
    home->trigger();
    QCOMPARE(fileName(viewer.currentPage()), "001-Introduction.html");
    QVERIFY(back->isEnabled());
}

void HelpViewerTest::searchTab()
{
    HelpViewer viewer(help());
    auto *results = viewer.findChild<QListWidget *>("searchResults");
    viewer.runSearch("folder");
    QCOMPARE(itemTexts(results), QStringList({ "Game sets" }));
    results->itemClicked(results->item(0));
    QCOMPARE(fileName(viewer.currentPage()), "003-Sets.html");
    viewer.runSearch("zebra");
    QCOMPARE(results->count(), 1);
    // Without flags the line can be neither selected nor activated, so it cannot be taken for a
    // result.
    QCOMPARE(results->item(0)->flags(), Qt::NoItemFlags); // only the "nothing found" line
}

void HelpViewerTest::printing()
{
    HelpViewer viewer(help());
    viewer.start(help() + "/002-Games.html");
    QPrinter printer;
    // PDF output needs no printer on the machine. The file is read right after printTo(), so that
    // call must have finished the document when it returns.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_base.filePath("page.pdf"));
    viewer.printTo(printer);
    QFile pdf(m_base.filePath("page.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF"));
}

void HelpViewerTest::engineUnpacksAndShowsOneWindow()
{
    const QString archivePath = m_base.filePath("Help.vv");
    {
        QSaveFile archive(archivePath);
        QVERIFY(archive.open(QIODevice::WriteOnly));
        QVERIFY(HelpArchive::pack(archive, help(), HelpArchive::filesBelow(help())).ok);
        // QSaveFile puts the archive under its final name only on commit(), so the engine must not
        // be made before this.
        QVERIFY(archive.commit());
    }
    // Kept outside the block, so that the folder can be looked for after the engine is gone.
    QString folder;
    {
        UniHelpEngine engine(archivePath, "Tirolla Help");
        folder = engine.HelpFolder();
        QVERIFY2(!folder.isEmpty(), qPrintable(engine.errorString()));
        // The engine must show its own unpacked copy, not the pages the archive was made from.
        QVERIFY(!folder.startsWith(m_base.path()));
        QVERIFY(QFile::exists(folder + "/003-Sets.html"));
        // Unpacking alone opens no window; the viewer exists only from the first Run().
        QCOMPARE(engine.viewer(), nullptr);

        engine.Run(folder + "/002-Games.html");
        HelpViewer *viewer = engine.viewer();
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), "Tirolla Help");
        QCOMPARE(fileName(viewer->currentPage()), "002-Games.html");
        viewer->showMinimized();
        engine.Run(folder + "/001-Introduction.html");
        // A second Run() uses the same window, brings it back from being minimized and changes its
        // page.
        QCOMPARE(engine.viewer(), viewer);
        QVERIFY(!viewer->isMinimized());
        QCOMPARE(fileName(viewer->currentPage()), "001-Introduction.html");
        // The spy is on the engine, so this checks that it passes on the viewer's signal.
        QSignalSpy external(&engine, &UniHelpEngine::externalLinkActivated);
        viewer->findChild<QTextBrowser *>("browser")->anchorClicked(
            QUrl("https://www.example.org/"));
        QCOMPARE(external.size(), 1);
    }
    // An engine left without the quit sequence takes its files along.
    QVERIFY(!QFileInfo::exists(folder));
}

void HelpViewerTest::damagedArchiveLeavesNoFolder_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("exists");
    // This row and the next hold the same empty bytes; only the second column tells an absent file
    // from an empty one.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("not an archive") << QByteArray("PK\x03\x04 zip") << true;
    // The second entry's name leads out of the target folder. The entry before it is sound, so
    // anything already unpacked from it has to be removed again when the archive is refused.
    QTest::newRow("escaping entry")
        << ZipFixture::archive({ { "001-Introduction.html", "<html></html>" }, { "../x", "x" } })
        << true;
}

void HelpViewerTest::damagedArchiveLeavesNoFolder()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, exists);
    if (exists)
        QVERIFY(writeFile(m_base.filePath("Help.vv"), contents));
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix. Pointing it at an empty folder before the
    // engine is made means that anything the engine leaves behind shows up there.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    {
        UniHelpEngine engine(m_base.filePath("Help.vv"), "Tirolla Help");
        QCOMPARE(engine.HelpFolder(), QString());
        QVERIFY(!engine.errorString().isEmpty());
        // Checked while the engine still lives, so that a clean-up in its destructor cannot hide a
        // folder left by the failed unpacking.
        QVERIFY(QDir(temp.path()).isEmpty());
        // Even without any help to show, Run() opens the window and gives the reason in it.
        engine.Run(QString());
        QVERIFY(engine.viewer()->isVisible());
        QVERIFY(engine.viewer()->findChild<QTextBrowser *>("browser")->toPlainText().contains(
            "could not"));
    }
    qputenv("TMPDIR", oldTemp);
    // The failure must not touch the help folder that lies beside the archive.
    QVERIFY(QFileInfo::exists(m_base.filePath("help/001-Introduction.html")));
}

void HelpViewerTest::labelsFollowTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("labels"); // tabs, then the search button, back and print
    QTest::addColumn<QString>("missing");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << QStringList(
                                    { "Contents", "Index", "Search", "Search", "Back", "Print..." })
                             << "The help page \"gone.html\" cannot be found.";
    // The search tab and its button share one word in English but differ in German, Suche and
    // Suchen, so this row would notice the two being mixed up.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << QStringList({ "Inhalt", "Stichwörter", "Suche", "Suchen", "Zurück",
                                   "Drucken..." })
                            << "Die Hilfeseite „gone.html“ wurde nicht gefunden.";
}

void HelpViewerTest::labelsFollowTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, labels);
    QFETCH(QString, missing);
    // Installed before the viewer is made, so that its labels are created in the language under
    // test.
    installTranslations(locale);
    HelpViewer viewer(help());
    viewer.start(help() + "/gone.html");
    const auto *tabs = viewer.findChild<QTabWidget *>("tabs");
    QStringList shown;
    for (int tab = 0; tab < tabs->count(); ++tab)
        shown.append(tabs->tabText(tab));
    shown << viewer.findChild<QPushButton *>("searchButton")->text()
          << viewer.findChild<QAction *>("back")->text()
          << viewer.findChild<QAction *>("print")->text();
    // English comes back before the comparisons, because a failing QCOMPARE returns at once and
    // would leave the next row or test in the wrong language. The labels are already copied; the
    // browser's message is read afterwards and must still be as start() wrote it.
    installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(shown, labels);
    QCOMPARE(viewer.findChild<QTextBrowser *>("browser")->toPlainText(), missing);
}

// Makes the QApplication that the widgets need before any test runs.
QTEST_MAIN(HelpViewerTest)
#include "tst_helpviewer.moc"
