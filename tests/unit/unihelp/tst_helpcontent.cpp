// SPDX-License-Identifier: GPL-3.0-or-later
// The help that ships, in English (Help.vv) and German (Hilfe.vv): every page
// unpacks, has a title, every link and picture it names is there, the two
// languages have the same pages, anchors and links, and the menu commands a
// page names are the ones the program shows in that language.
#include "core/Menu.h"
#include "core/Translations.h"
#include "unihelp/HelpArchive.h"
#include "unihelp/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

// Tests both help archives as they ship. initTestCase unpacks each one into its own temporary
// folder and loads its pages once, and the later tests read those two page lists. Position ties
// everything together: 0 is English and 1 is German in `languages`, m_folders and m_pages alike,
// and languageRows hands the same numbers to the data-driven tests. The helpers pull anchors,
// links and menu commands out of the raw HTML with regular expressions, and the tests compare the
// resulting sets or check them against the files on disk and the program's menu.
struct Language
{
    const char *archive;
    // Its language code is expected in the html tag of each page, and the menu test installs the
    // translations for it.
    QLocale locale;
};

// The order matters: languagesInStep reports index 0 as English and 1 as German, and
// menuCommandsAsShown goes back to index 0 when it has collected its texts.
const Language languages[] = {
    { TIROLLA_HELP_ARCHIVE, QLocale(QLocale::English, QLocale::UnitedStates) },
    { TIROLLA_HELP_ARCHIVE_DE, QLocale(QLocale::German, QLocale::Germany) },
};

// An unreadable file gives an empty string, so a caller finds no tags in it rather than getting an
// error.
QString html(const HelpPage &page)
{
    QFile file(page.path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns what the first group of each match holds, so a pattern passed in needs one. Being a set,
// it counts a target named three times on a page once.
QSet<QString> captures(const QString &text, const QRegularExpression &pattern)
{
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// What one page shares with its translation: the anchors it offers and the
// links and pictures it names.
QSet<QString> anchorsAndLinks(const QString &text)
{
    static const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*\"([^\"]+)\""));
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]+)\""));
    QSet<QString> found;
    // The prefixes keep the two kinds apart: id="board" gives "anchor board" and href="board"
    // gives "link board", so one cannot stand in for the other in a comparison.
    for (const QString &name : captures(text, anchor))
        found.insert(QStringLiteral("anchor ") + name);
    for (const QString &target : captures(text, link))
        found.insert(QStringLiteral("link ") + target);
    // <meta name="keywords"> is no anchor.
    found.remove(QStringLiteral("anchor keywords"));
    return found;
}

// Sorted because a QSet has no fixed order and the failure message should read the same on each
// run.
QString listed(QSet<QString> items)
{
    QStringList sorted(items.begin(), items.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", "));
}

} // namespace

class HelpContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startPageAndTitles_data() { languageRows(); }
    void startPageAndTitles();
    void linksAndPicturesResolve_data() { languageRows(); }
    void linksAndPicturesResolve();
    void languagesInStep();
    void menuCommandsAsShown_data() { languageRows(); }
    void menuCommandsAsShown();
    void germanWordsAreFound_data();
    void germanWordsAreFound();

private:
    void languageRows();

    // The paths in m_pages point into these folders, so the folders have to last as long as the
    // pages do.
    QTemporaryDir m_folders[2];
    QList<HelpPage> m_pages[2];
};

// Runs once before the other test functions. Qt Test skips those when a check fails here, so they
// may rely on both archives being unpacked.
void HelpContentTest::initTestCase()
{
    for (int i = 0; i < 2; ++i) {
        QFile archive(QString::fromUtf8(languages[i].archive));
        QVERIFY2(archive.open(QIODevice::ReadOnly), qPrintable(archive.fileName()));
        const HelpArchive::Result result = HelpArchive::unpack(archive, m_folders[i].path());
        QVERIFY2(result.ok, qPrintable(result.error));
        m_pages[i] = loadHelpPages(m_folders[i].path());
    }
}

// Shared by three _data slots, so each of their tests runs once per language.
void HelpContentTest::languageRows()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("German") << 1;
}

void HelpContentTest::startPageAndTitles()
{
    QFETCH(int, language);
    const QList<HelpPage> &pages = m_pages[language];
    // Guards the loop below, which would pass on an empty list, and first(), which needs an entry.
    QVERIFY(pages.size() >= 10);
    // The pages are in file-name order, so a new page that sorts before this one would take its
    // place at the start.
    QCOMPARE(QFileInfo(pages.first().path).fileName(), "001-Introduction.html");
    // languageToCode gives "en" or "de". The tag is compared as a whole, so a page must carry lang
    // as its only attribute there.
    const QString lang = QStringLiteral("<html lang=\"%1\">")
                             .arg(QLocale::languageToCode(languages[language].locale.language()));
    QSet<QString> titles;
    for (const HelpPage &page : pages) {
        // readHelpPage falls back to the file's base name, so a title equal to "001-Introduction"
        // means that the page gave none.
        QVERIFY2(page.title != QFileInfo(page.path).completeBaseName(), qPrintable(page.path));
        QVERIFY2(!titles.contains(page.title), qPrintable(page.title));
        titles.insert(page.title);
        // helpIndex builds its entries from keywords, so a page without them would be absent from
        // the index.
        QVERIFY2(!page.keywords.isEmpty(), qPrintable(page.path));
        // A page copied over from the other language and left untranslated.
        QVERIFY2(html(page).contains(lang), qPrintable(page.path));
    }
}

void HelpContentTest::linksAndPicturesResolve()
{
    QFETCH(int, language);
    static const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]+)\""));
    const QString folder = m_folders[language].path();
    for (const HelpPage &page : std::as_const(m_pages[language])) {
        for (const QString &link : captures(html(page), reference)) {
            const QUrl url(link);
            const QString where = page.path + ": " + link;
            // A scheme marks a target outside the help. It is checked for its kind and not
            // fetched, so the test needs no network.
            if (!url.scheme().isEmpty()) {
                QVERIFY2(url.scheme() == "https" || url.scheme() == "mailto", qPrintable(where));
                continue;
            }
            if (url.path().isEmpty())
                continue; // an anchor on the same page
            // Links count from the folder of the page that names them, as in a browser, not from
            // the root of the help.
            const QString target = QDir(QFileInfo(page.path).path()).filePath(url.path());
            QVERIFY2(QFileInfo(target).isFile(), qPrintable(where));
            // cleanPath has to take out the ".." parts first, since a path such as folder/../x
            // still starts with the folder.
            QVERIFY2(QDir::cleanPath(target).startsWith(folder), qPrintable(where));
        }
    }
}

// Should fail when a page, an anchor or a link is in one language only.
void HelpContentTest::languagesInStep()
{
    const QStringList english = HelpArchive::filesBelow(m_folders[0].path());
    const QStringList german = HelpArchive::filesBelow(m_folders[1].path());
    const QSet<QString> englishFiles(english.begin(), english.end());
    const QSet<QString> germanFiles(german.begin(), german.end());
    // The pairing by position below rests on this check: with equal file sets both page lists hold
    // the same names in the same order, so at(i) is in range and means the same page in both.
    QVERIFY2(englishFiles == germanFiles,
        qPrintable("only in English: " + listed(englishFiles - germanFiles)
            + "; only in German: " + listed(germanFiles - englishFiles)));
    QStringList differences; // every page at once, so one run shows them all
    for (int i = 0; i < m_pages[0].size(); ++i) {
        const QSet<QString> inEnglish = anchorsAndLinks(html(m_pages[0].at(i)));
        const QSet<QString> inGerman = anchorsAndLinks(html(m_pages[1].at(i)));
        if (inEnglish != inGerman)
            differences.append(QFileInfo(m_pages[0].at(i).path).fileName()
                + ": only in English: " + listed(inEnglish - inGerman)
                + "; only in German: " + listed(inGerman - inEnglish));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("\n"))));
}

// A page that says "<b>File &gt; Choose game...</b>" should name the menu and
// item that the program shows in the page's language.
void HelpContentTest::menuCommandsAsShown()
{
    QFETCH(int, language);
    installTranslations(languages[language].locale);
    QSet<QString> shown;
    {
        Menu menu;
        // Only the items of these two menus are collected, so a page that names a command from
        // another menu fails below.
        for (const QString &top : { QStringLiteral("UntitledMenu2"), QStringLiteral("Help") }) {
            const QMenu *items = menu.item(top)->menu();
            for (const QAction *item : items->actions())
                shown.insert(items->title() + QStringLiteral(" > ") + item->text());
        }
    }
    // Done before the checks, because a failing one leaves the function at once and later tests
    // would then run with this row's translations.
    installTranslations(languages[0].locale);
    // Works on the raw HTML, where the ">" of a command is written as an entity. The match may not
    // cross a tag, so bold text with further tags inside is not taken for a command.
    static const QRegularExpression command(QStringLiteral("<b>([^<]+ &gt; [^<]+)</b>"));
    int commands = 0;
    for (const HelpPage &page : std::as_const(m_pages[language])) {
        for (const QString &named : captures(html(page), command)) {
            // Turns the entity back into ">" and folds white space, so a command wrapped over two
            // lines in the page still compares equal.
            const QString path = QTextDocumentFragment::fromHtml(named).toPlainText().simplified();
            QVERIFY2(shown.contains(path), qPrintable(page.path + ": " + path));
            ++commands;
        }
    }
    // Without a lower bound the test would pass with nothing checked, for instance if the pages
    // marked their commands in another way.
    QVERIFY(commands >= 5);
}

void HelpContentTest::germanWordsAreFound_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("found"); // as a page of the result writes it
    QTest::newRow("umlaut in lower case")
        << QString::fromUtf8("übung") << QString::fromUtf8("Übung");
    QTest::newRow("umlaut in capitals") << QString::fromUtf8("ÜBUNG") << QString::fromUtf8("Übung");
    // searchPattern folds this to "gross" and lets the "ss" match ß as well.
    QTest::newRow("ß in capitals") << QString::fromUtf8("GROSS") << QString::fromUtf8("groß");
    QTest::newRow("ß written ss") << QString::fromUtf8("spielfeldgrösse")
                                  << QString::fromUtf8("Spielfeldgröße");
}

void HelpContentTest::germanWordsAreFound()
{
    QFETCH(QString, query);
    QFETCH(QString, found);
    const QList<HelpPage> &pages = m_pages[1];
    const QList<int> results = searchHelpPages(pages, query);
    // An empty result would pass the loop below without a single check.
    QVERIFY(!results.isEmpty());
    // Each result has to hold the word, not just one of them. Title and text both count, as they
    // do in searchHelpPages.
    for (const int index : results)
        QVERIFY2(pages.at(index).text.contains(found, Qt::CaseInsensitive)
                || pages.at(index).title.contains(found, Qt::CaseInsensitive),
            qPrintable(pages.at(index).path));
}

// Makes a QApplication, which the widgets in the menu test need; the guiless variant would not do.
QTEST_MAIN(HelpContentTest)
#include "tst_helpcontent.moc"
