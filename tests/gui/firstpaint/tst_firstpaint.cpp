// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up work that waits for the first picture: the help pages are
// unpacked once the game window has painted, or at once when asked for
// earlier, and never just to be removed again.
#include "TestSeams.h"
#include "core/Shared.h"
#include "shell/App.h"
#include "shell/Wiring.h"
#include "unihelp/HelpArchive.h"
#include "unihelp/HelpViewer.h"
#include "unihelp/UniHelpEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTest>

namespace {

void writeHelpArchive(const TestEnvironment &env)
{
    QTemporaryDir pages;
    QFile page(pages.filePath(QStringLiteral("001-Introduction.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Intro</title></head><body>x</body></html>");
    page.close();
    QSaveFile archive(env.appFile(QStringLiteral("Help.vv")));
    QVERIFY(archive.open(QIODevice::WriteOnly));
    QVERIFY(HelpArchive::pack(archive, pages.path(), HelpArchive::filesBelow(pages.path())).ok);
    QVERIFY(archive.commit());
}

} // namespace

class FirstPaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpUnpackedAfterTheFirstPaint();
    void helpAskedForEarlierIsUnpackedAtOnce();
    void quitBeforeTheFirstPaintUnpacksNothing();
};

void FirstPaintTest::helpUnpackedAfterTheFirstPaint()
{
    TestEnvironment env;
    env.makeSet(1, { QStringLiteral("a.png") });
    writeHelpArchive(env);
    app application;
    WireAfterFirstPaint(application);
    application.Event_Open();
    QVERIFY(HilfeEngine);
    QVERIFY(!HilfeEngine->unpacked());

    QTRY_VERIFY(HilfeEngine->unpacked());
    const QString folder = HilfeEngine->HelpFolder();
    QVERIFY(QFileInfo(folder + QStringLiteral("/001-Introduction.html")).isFile());
    application.Event_Close();
    QVERIFY(!QFileInfo::exists(folder));
}

void FirstPaintTest::helpAskedForEarlierIsUnpackedAtOnce()
{
    TestEnvironment env;
    env.makeSet(1, { QStringLiteral("a.png") });
    writeHelpArchive(env);
    app application;
    WireAfterFirstPaint(application);
    application.Event_Open();
    application.HilfeStarten();
    QVERIFY(HilfeEngine->unpacked());
    const QString folder = HilfeEngine->HelpFolder();
    QCOMPARE(QFileInfo(HilfeEngine->viewer()->currentPage()).fileName(),
        QStringLiteral("001-Introduction.html"));
    // The unpacking due after the paint finds the work done.
    QTest::qWait(200);
    QCOMPARE(HilfeEngine->HelpFolder(), folder);
    application.Event_Close();
    QVERIFY(!QFileInfo::exists(folder));
}

void FirstPaintTest::quitBeforeTheFirstPaintUnpacksNothing()
{
    TestEnvironment env;
    writeHelpArchive(env);
    // No set folder: the program quits before any window opens.
    app application;
    WireAfterFirstPaint(application);
    application.Event_Open();
    QCOMPARE(env.quit.requests, 1);
    application.Event_Close();
    QVERIFY(HilfeEngine);
    QVERIFY(!HilfeEngine->unpacked());
}

QTEST_MAIN(FirstPaintTest)
#include "tst_firstpaint.moc"
