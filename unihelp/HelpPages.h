// SPDX-License-Identifier: GPL-3.0-or-later
// The unpacked help pages as the viewer's contents, index and search see them.
#pragma once

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct HelpPage
{
    QString path; // absolute
    QString title;
    QString text; // the visible text, for the search
    QStringList keywords; // from <meta name="keywords">, for the index
};

struct HelpIndexEntry
{
    QString keyword;
    int page = -1; // index into the page list
};

// One page read from its file; an unreadable file gives a page without text.
HelpPage readHelpPage(const QString &path);
// The HTML pages of the folder (not below), in file-name order.
QList<HelpPage> loadHelpPages(const QString &folder);

// The pages that hold every word of `query` (see searchPattern), most hits
// first, equal hits in page order.
QList<int> searchHelpPages(const QList<HelpPage> &pages, const QString &query);
// The words of a search query.
QStringList searchWords(const QString &query);
// What a search word finds: the same letters whatever their case ("übung"
// finds "Übung"), with ß and "ss" alike, as capitals write ß ("STRASSE"
// finds "Straße").
QRegularExpression searchPattern(const QString &word);

// Every keyword of every page, sorted by keyword as readers of `locale`
// expect (case ignored; in German "Übung" among the U, not after Z), then
// by page.
QList<HelpIndexEntry> helpIndex(const QList<HelpPage> &pages, const QLocale &locale = QLocale());
