// SPDX-License-Identifier: GPL-3.0-or-later
// The help that ships: every page unpacks, has a title, and every link and
// picture it names is there.
#include "unihelp/HelpArchive.h"
#include "unihelp/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class HelpContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startPageAndTitles();
    void linksAndPicturesResolve();

private:
    QTemporaryDir m_folder;
    QList<HelpPage> m_pages;
};

void HelpContentTest::initTestCase()
{
    QFile archive(QStringLiteral(TIROLLA_HELP_ARCHIVE));
    QVERIFY2(archive.open(QIODevice::ReadOnly), qPrintable(archive.fileName()));
    const HelpArchive::Result result = HelpArchive::unpack(archive, m_folder.path());
    QVERIFY2(result.ok, qPrintable(result.error));
    m_pages = loadHelpPages(m_folder.path());
}

void HelpContentTest::startPageAndTitles()
{
    QVERIFY(m_pages.size() >= 10);
    QCOMPARE(QFileInfo(m_pages.first().path).fileName(), "001-Introduction.html");
    QSet<QString> titles;
    for (const HelpPage &page : m_pages) {
        QVERIFY2(page.title != QFileInfo(page.path).completeBaseName(), qPrintable(page.path));
        QVERIFY2(!titles.contains(page.title), qPrintable(page.title));
        titles.insert(page.title);
        QVERIFY2(!page.keywords.isEmpty(), qPrintable(page.path));
    }
}

void HelpContentTest::linksAndPicturesResolve()
{
    static const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]+)\""));
    for (const HelpPage &page : m_pages) {
        QFile file(page.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : reference.globalMatch(html)) {
            const QUrl url(match.captured(1));
            const QString where = page.path + ": " + match.captured(1);
            if (!url.scheme().isEmpty()) {
                QVERIFY2(url.scheme() == "https" || url.scheme() == "mailto", qPrintable(where));
                continue;
            }
            if (url.path().isEmpty())
                continue; // an anchor on the same page
            const QString target = QDir(QFileInfo(page.path).path()).filePath(url.path());
            QVERIFY2(QFileInfo(target).isFile(), qPrintable(where));
            QVERIFY2(QDir::cleanPath(target).startsWith(m_folder.path()), qPrintable(where));
        }
    }
}

QTEST_MAIN(HelpContentTest)
#include "tst_helpcontent.moc"
