// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "unihelp/HelpPages.h"

#include <QMainWindow>

class QAction;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QTabWidget;
class QTextBrowser;
class QUrl;

// The help window: the page on the right; contents, index and search on the
// left; back, forward, home and print above. Shows only pages of its folder.
class HelpViewer : public QMainWindow
{
    Q_OBJECT

public:
    // `folder` holds the pages; empty when there is no help to show.
    explicit HelpViewer(const QString &folder, QWidget *parent = nullptr);

    // Makes `page` the home page and shows it.
    void start(const QString &page);
    // Shows a page of the help folder, or says that it cannot be found.
    void showPage(const QString &page);
    // The absolute path of the page shown, or empty.
    QString currentPage() const;
    // Says `text` in place of a page; the history is left as it was.
    void showMessage(const QString &text);

    void printTo(QPrinter &printer) const;
    void runSearch(const QString &query);

Q_SIGNALS:
    // A link to the web or a mail address: not the viewer's to show.
    void externalLinkActivated(const QUrl &url);

private:
    QWidget *buildContents();
    QWidget *buildIndex();
    QWidget *buildSearch();
    void buildToolBar();
    void openLink(const QUrl &link);
    void followCurrentPage(const QUrl &source);
    void filterIndex(const QString &text);
    void openIndexItem(QListWidgetItem *item);
    void openSearchResult(QListWidgetItem *item);
    void print();
    bool isInsideFolder(const QString &path) const;

    QString m_folder;
    QString m_home;
    QString m_lastSearch;
    QList<HelpPage> m_pages;
    QTextBrowser *m_browser = nullptr;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_contents = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QListWidget *m_index = nullptr;
    QLineEdit *m_searchText = nullptr;
    QListWidget *m_searchResults = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_homeAction = nullptr;
    QAction *m_print = nullptr;
};
