// SPDX-License-Identifier: GPL-3.0-or-later
#include "unihelp/HelpViewer.h"
#include "unihelp/HelpTexts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shows a folder of help pages beside contents, index and search lists, all filled from one list
// of pages read in the constructor. Each list item carries the path of its page, and the lists,
// the home action and start() all go through showPage(), which checks the path before the browser
// loads it. Clicked links take their own route through openLink(), which applies the same folder
// test. Whenever the browser changes its source, by whatever route, followCurrentPage() moves the
// selection in the contents to match. The browser must exist before the toolbar is built, since
// back and forward connect straight to it.
constexpr int PathRole = Qt::UserRole;

// Makes paths comparable as text: relative ones become absolute, and "." and ".." are folded away,
// so "/h/sub/../a.html" becomes "/h/a.html". The file need not exist.
QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QListWidget *makeList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

} // namespace

// The header declares m_folder before m_pages, so the folder is already cleaned when
// loadHelpPages() receives it; keep that order. An empty folder stays empty, because cleanPath()
// would turn it into the current directory.
HelpViewer::HelpViewer(const QString &folder, QWidget *parent)
    : QMainWindow(parent)
    , m_folder(folder.isEmpty() ? QString() : cleanPath(folder))
    , m_pages(loadHelpPages(m_folder))
{
    setObjectName(QStringLiteral("HelpViewer"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    // Links are ours to follow: pages of the folder here, the web outside.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::openLink);
    // Fires for back and forward too, so the contents follow moves that never pass through
    // showPage().
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::followCurrentPage);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildContents(), HelpTexts::Contents());
    m_tabs->addTab(buildIndex(), HelpTexts::Index());
    m_tabs->addTab(buildSearch(), HelpTexts::Search());

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // Extra width goes to the page (widget 1), while the tabs keep theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 240, 660 });
    setCentralWidget(splitter);
    buildToolBar();
    resize(960, 680);
}

QWidget *HelpViewer::buildContents()
{
    m_contents = makeList(QStringLiteral("contents"), this);
    for (const HelpPage &page : m_pages) {
        auto *item = new QListWidgetItem(page.title, m_contents);
        item->setData(PathRole, page.path);
    }
    connect(m_contents, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { showPage(item->data(PathRole).toString()); });
    // What activates an item depends on the platform; this makes a single click enough everywhere.
    connect(m_contents, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { showPage(item->data(PathRole).toString()); });
    return m_contents;
}

QWidget *HelpViewer::buildIndex()
{
    auto *panel = new QWidget(this);
    m_indexFilter = new QLineEdit(panel);
    m_indexFilter->setObjectName(QStringLiteral("indexFilter"));
    m_indexFilter->setPlaceholderText(HelpTexts::IndexHint());
    m_indexFilter->setClearButtonEnabled(true);
    m_index = makeList(QStringLiteral("index"), panel);
    for (const HelpIndexEntry &entry : helpIndex(m_pages)) {
        // entry.page is a position in m_pages, so the index must be built from this very list.
        const HelpPage &page = m_pages.at(entry.page);
        auto *item
            = new QListWidgetItem(entry.keyword + QStringLiteral(" \u2013 ") + page.title, m_index);
        item->setData(PathRole, page.path);
        // The bare keyword is kept apart from the visible text so that the filter ignores page
        // titles: an item "Paper – Printing" is matched against "Paper" alone.
        item->setData(Qt::UserRole + 1, entry.keyword);
    }
    connect(m_indexFilter, &QLineEdit::textChanged, this, &HelpViewer::filterIndex);
    // Enter opens the first row the filter has left visible, and does nothing when all are hidden.
    connect(m_indexFilter, &QLineEdit::returnPressed, this, [this] {
        for (int row = 0; row < m_index->count(); ++row) {
            if (!m_index->item(row)->isHidden())
                return openIndexItem(m_index->item(row));
        }
    });
    connect(m_index, &QListWidget::itemActivated, this, &HelpViewer::openIndexItem);
    connect(m_index, &QListWidget::itemClicked, this, &HelpViewer::openIndexItem);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(m_indexFilter);
    layout->addWidget(m_index);
    return panel;
}

QWidget *HelpViewer::buildSearch()
{
    auto *panel = new QWidget(this);
    m_searchText = new QLineEdit(panel);
    m_searchText->setObjectName(QStringLiteral("searchText"));
    m_searchText->setPlaceholderText(HelpTexts::SearchHint());
    m_searchText->setClearButtonEnabled(true);
    auto *button = new QPushButton(HelpTexts::SearchButton(), panel);
    button->setObjectName(QStringLiteral("searchButton"));
    m_searchResults = makeList(QStringLiteral("searchResults"), panel);
    connect(
        m_searchText, &QLineEdit::returnPressed, this, [this] { runSearch(m_searchText->text()); });
    connect(button, &QPushButton::clicked, this, [this] { runSearch(m_searchText->text()); });
    connect(m_searchResults, &QListWidget::itemActivated, this, &HelpViewer::openSearchResult);
    connect(m_searchResults, &QListWidget::itemClicked, this, &HelpViewer::openSearchResult);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(m_searchText);
    layout->addWidget(button);
    layout->addWidget(m_searchResults);
    return panel;
}

void HelpViewer::buildToolBar()
{
    QToolBar *bar = addToolBar(HelpTexts::Navigation());
    bar->setObjectName(QStringLiteral("navigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), HelpTexts::Back(),
        m_browser, &QTextBrowser::backward);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setShortcut(QKeySequence::Back);
    // Nothing has been visited yet; from here on the browser's signals switch both actions.
    m_back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), HelpTexts::Forward(),
        m_browser, &QTextBrowser::forward);
    m_forward->setObjectName(QStringLiteral("forward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    // m_home is read at the moment of the click, so a later start() changes where this leads.
    m_homeAction = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), HelpTexts::Home(),
        this, [this] { showPage(m_home); });
    m_homeAction->setObjectName(QStringLiteral("home"));
    m_homeAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    bar->addSeparator();
    m_print = bar->addAction(HelpTexts::Print(), this, &HelpViewer::print);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setShortcut(QKeySequence::Print);
}

void HelpViewer::start(const QString &page)
{
    m_home = page;
    showPage(page);
}

// The trailing slash matters: with the folder "/tmp/help", the path "/tmp/help2/a.html" would
// otherwise pass as inside. The folder itself does not count as inside, and with no folder nothing
// does.
bool HelpViewer::isInsideFolder(const QString &path) const
{
    return !m_folder.isEmpty() && cleanPath(path).startsWith(m_folder + QLatin1Char('/'));
}

void HelpViewer::showPage(const QString &page)
{
    if (m_folder.isEmpty())
        return showMessage(HelpTexts::NothingToShow());
    // The message gets the bare file name, not the full path.
    if (page.isEmpty() || !isInsideFolder(page) || !QFileInfo(page).isFile())
        return showMessage(HelpTexts::PageMissing(QFileInfo(page).fileName()));
    // Stating the type keeps the browser from guessing it by the file's suffix.
    m_browser->setSource(QUrl::fromLocalFile(cleanPath(page)), QTextDocument::HtmlResource);
}

QString HelpViewer::currentPage() const
{
    const QUrl source = m_browser->source();
    return source.isLocalFile() ? source.toLocalFile() : QString();
}

void HelpViewer::showMessage(const QString &text)
{
    // Escaped because the text may hold a file name, whose "<" or "&" would otherwise be read as
    // markup.
    m_browser->setHtml(QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"));
}

void HelpViewer::openLink(const QUrl &link)
{
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto"))
        return Q_EMIT externalLinkActivated(link);
    // Relative links are resolved against the current page: "b.html#x" on "/h/a.html" gives
    // "/h/b.html#x". toLocalFile() drops the "#x" for the checks below, while setSource() still
    // gets it and scrolls to the anchor.
    const QUrl target = m_browser->source().resolved(link);
    // A page of another folder is not part of this help; leave it alone.
    if (!target.isLocalFile() || !isInsideFolder(target.toLocalFile()))
        return;
    if (!QFileInfo(target.toLocalFile()).isFile())
        return showMessage(HelpTexts::PageMissing(target.fileName()));
    m_browser->setSource(target, QTextDocument::HtmlResource);
}

void HelpViewer::followCurrentPage(const QUrl &source)
{
    // A fragment is dropped here, so a jump within a page still finds its row.
    const QString path = source.isLocalFile() ? cleanPath(source.toLocalFile()) : QString();
    for (int row = 0; row < m_contents->count(); ++row) {
        if (m_contents->item(row)->data(PathRole).toString() == path) {
            // The row changes to reflect the browser, so the list's own signals stay quiet.
            const QSignalBlocker blocker(m_contents);
            m_contents->setCurrentRow(row);
            break;
        }
    }
}

void HelpViewer::filterIndex(const QString &text)
{
    const QRegularExpression wanted = searchPattern(text.trimmed());
    for (int row = 0; row < m_index->count(); ++row) {
        QListWidgetItem *item = m_index->item(row);
        // Rows are hidden, not removed, so a shorter filter text can bring them back.
        item->setHidden(!wanted.match(item->data(Qt::UserRole + 1).toString()).hasMatch());
    }
}

void HelpViewer::openIndexItem(QListWidgetItem *item)
{
    if (item)
        showPage(item->data(PathRole).toString());
}

void HelpViewer::runSearch(const QString &query)
{
    // Keeps the field in step when the search is started from code.
    m_searchText->setText(query);
    m_searchResults->clear();
    m_lastSearch = query;
    const QList<int> found = searchHelpPages(m_pages, query);
    for (const int index : found) {
        auto *item = new QListWidgetItem(m_pages.at(index).title, m_searchResults);
        item->setData(PathRole, m_pages.at(index).path);
    }
    // A query without any words leaves the list empty, with no message.
    if (found.isEmpty() && !searchWords(query).isEmpty()) {
        auto *none = new QListWidgetItem(HelpTexts::NoMatch(), m_searchResults);
        // This row has no path and cannot be selected; openSearchResult() also turns away items
        // with an empty path.
        none->setFlags(Qt::NoItemFlags);
    }
}

void HelpViewer::openSearchResult(QListWidgetItem *item)
{
    if (!item || item->data(PathRole).toString().isEmpty())
        return;
    showPage(item->data(PathRole).toString());
    // Point at the first place where the first word occurs.
    const QStringList words = searchWords(m_lastSearch);
    if (!words.isEmpty()) {
        // find() searches forward from the cursor, so without this a match above it would be
        // missed.
        m_browser->moveCursor(QTextCursor::Start);
        m_browser->find(searchPattern(words.first()));
    }
}

void HelpViewer::print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(HelpTexts::PrintTitle());
    // The dialog has written the user's choices into `printer`; cancelling prints nothing.
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void HelpViewer::printTo(QPrinter &printer) const
{
    m_browser->print(&printer);
}
