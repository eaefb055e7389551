// SPDX-License-Identifier: GPL-3.0-or-later
#include "unihelp/HelpPages.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// Turns unpacked HTML files into HelpPage records and answers search and index requests from them.
// loadHelpPages reads each file through readHelpPage, which takes out title, visible text and
// keywords; searchHelpPages and helpIndex then work on that list without going back to the disk.
// Both name a page by its position, so their results hold only while the list stays unchanged.
QStringList keywordsOf(const QString &html)
{
    static const QRegularExpression meta(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"keywords"\s+content\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList keywords;
    // Entities are decoded after the split, and empty pieces are dropped, so "&Uuml;bung, , Zug"
    // gives "Übung" and "Zug". A page without the tag gives one empty piece and thus no keywords.
    for (const QString &word : meta.match(html).captured(1).split(QLatin1Char(','))) {
        const QString keyword = QTextDocumentFragment::fromHtml(word).toPlainText().simplified();
        if (!keyword.isEmpty())
            keywords.append(keyword);
    }
    return keywords;
}

} // namespace

HelpPage readHelpPage(const QString &path)
{
    HelpPage page;
    page.path = QFileInfo(path).absoluteFilePath();
    // Set before the file is opened, so that an unreadable page and one without a title still have
    // a name.
    page.title = QFileInfo(path).completeBaseName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return page;
    const QString html = QString::fromUtf8(file.readAll());
    QTextDocument document;
    document.setHtml(html);
    const QString title = document.metaInformation(QTextDocument::DocumentTitle).simplified();
    if (!title.isEmpty())
        page.title = title;
    // Taken from the parsed document, so the search does not hit tag names or attributes.
    page.text = document.toPlainText();
    page.keywords = keywordsOf(html);
    return page;
}

QList<HelpPage> loadHelpPages(const QString &folder)
{
    QList<HelpPage> pages;
    // QDir would take an empty path for the current folder and load whatever HTML lies there.
    if (folder.isEmpty())
        return pages;
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        { QStringLiteral("*.html"), QStringLiteral("*.htm") }, QDir::Files, QDir::Name);
    for (const QString &name : names)
        pages.append(readHelpPage(dir.filePath(name)));
    return pages;
}

QStringList searchWords(const QString &query)
{
    return query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QRegularExpression searchPattern(const QString &word)
{
    // Composed, so that "u" with a combining diaeresis is "ü" as in the pages.
    QString pattern
        = QRegularExpression::escape(word.normalized(QString::NormalizationForm_C).toCaseFolded());
    // The escape put a backslash before ß, never before s.
    pattern.replace(QStringLiteral("\\\u00DF"), QStringLiteral("ss"));
    // Together with the line above this makes both spellings one pattern: "groß" and "GROSS" each
    // end up as "gro(?:ss|ß)".
    pattern.replace(QStringLiteral("ss"), QStringLiteral("(?:ss|\u00DF)"));
    return QRegularExpression(pattern,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

QList<int> searchHelpPages(const QList<HelpPage> &pages, const QString &query)
{
    QList<QRegularExpression> patterns;
    for (const QString &word : searchWords(query))
        patterns.append(searchPattern(word));
    // Without this, `all` would stay true for each page and a blank query would return the whole
    // help.
    if (patterns.isEmpty())
        return {};
    const auto count = [](const QString &text, const QRegularExpression &pattern) {
        qsizetype found = 0;
        for (auto it = pattern.globalMatch(text); it.hasNext(); it.next())
            ++found;
        return found;
    };
    QList<std::pair<qsizetype, int>> hits; // (hits, page)
    for (int i = 0; i < pages.size(); ++i) {
        qsizetype total = 0;
        bool all = true;
        for (const QRegularExpression &pattern : patterns) {
            const qsizetype found
                = count(pages.at(i).text, pattern) + count(pages.at(i).title, pattern);
            // A page with five hits for one word and none for another is left out, however high
            // its total.
            all = all && found > 0;
            total += found;
        }
        if (all)
            hits.append({ total, i });
    }
    // Stable, and hits were added in page order, so ties keep it: totals 3, 5 and 3 for pages 0, 1
    // and 2 give 1, 0, 2.
    std::stable_sort(
        hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<int> result;
    for (const auto &hit : hits)
        result.append(hit.second);
    return result;
}

QList<HelpIndexEntry> helpIndex(const QList<HelpPage> &pages, const QLocale &locale)
{
    QList<HelpIndexEntry> entries;
    for (int i = 0; i < pages.size(); ++i) {
        for (const QString &keyword : pages.at(i).keywords)
            entries.append({ keyword, i });
    }
    // A plain comparison goes by character code and would put "Übung" after Z.
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so a keyword found on several pages lists them in page order.
    std::stable_sort(entries.begin(), entries.end(),
        [&collator](const HelpIndexEntry &a, const HelpIndexEntry &b) {
            return collator.compare(a.keyword, b.keyword) < 0;
        });
    return entries;
}
