// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up work that waits for the first picture: the help pages are
// unpacked once the game window has painted, or at once when asked for
// earlier, and never just to be removed again.
#include "Files.h"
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
    QVERIFY(writeHelpArchive(
        env.appFile(QStringLiteral("Help.vv")), { QStringLiteral("001-Introduction.html") }));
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
    QVERIFY(writeHelpArchive(
        env.appFile(QStringLiteral("Help.vv")), { QStringLiteral("001-Introduction.html") }));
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
    QVERIFY(writeHelpArchive(
        env.appFile(QStringLiteral("Help.vv")), { QStringLiteral("001-Introduction.html") }));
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
