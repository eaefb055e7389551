// SPDX-License-Identifier: GPL-3.0-or-later
#include "unihelp/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

QStringList keywordsOf(const QString &html)
{
    static const QRegularExpression meta(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"keywords"\s+content\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList keywords;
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
    page.text = document.toPlainText();
    page.keywords = keywordsOf(html);
    return page;
}

QList<HelpPage> loadHelpPages(const QString &folder)
{
    QList<HelpPage> pages;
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

QList<int> searchHelpPages(const QList<HelpPage> &pages, const QString &query)
{
    const QStringList words = searchWords(query);
    QList<std::pair<qsizetype, int>> hits; // (hits, page)
    if (words.isEmpty())
        return {};
    for (int i = 0; i < pages.size(); ++i) {
        qsizetype count = 0;
        bool all = true;
        for (const QString &word : words) {
            const qsizetype found = pages.at(i).text.count(word, Qt::CaseInsensitive)
                + pages.at(i).title.count(word, Qt::CaseInsensitive);
            all = all && found > 0;
            count += found;
        }
        if (all)
            hits.append({ count, i });
    }
    std::stable_sort(
        hits.begin(), hits.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<int> result;
    for (const auto &hit : hits)
        result.append(hit.second);
    return result;
}

QList<HelpIndexEntry> helpIndex(const QList<HelpPage> &pages)
{
    QList<HelpIndexEntry> entries;
    for (int i = 0; i < pages.size(); ++i) {
        for (const QString &keyword : pages.at(i).keywords)
            entries.append({ keyword, i });
    }
    std::stable_sort(
        entries.begin(), entries.end(), [](const HelpIndexEntry &a, const HelpIndexEntry &b) {
            return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
        });
    return entries;
}
