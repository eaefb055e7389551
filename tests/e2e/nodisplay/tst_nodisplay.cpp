// SPDX-License-Identifier: GPL-3.0-or-later
// Started where there is no desktop (a text console, ssh, a service), the
// staged product says in one line that it needs one and how to start it
// there, and ends with exit code 1 instead of Qt's abort and core dump.
#include "XDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class NoDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saysSoAndEnds_data();
    void saysSoAndEnds();

private:
    QTemporaryDir m_temp;
    QString m_launcher;
};

void NoDisplayTest::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // A blank in the path, so the line's quoting is seen too.
    const QString prefix = m_temp.filePath(QStringLiteral("My Tirolla"));
    const QString failed = stageProduct(prefix, QStringLiteral("Tirolla"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    m_launcher = QDir(prefix).filePath(QStringLiteral("Tirolla"));
}

void NoDisplayTest::saysSoAndEnds_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("oneLine"); // else Qt's own reason comes first
    QTest::newRow("empty environment") << QStringList() << true;
    QTest::newRow("no display, a home")
        << QStringList { QStringLiteral("HOME=/nonexistent") } << true;
    // Names a display, but no X server answers there.
    QTest::newRow("unreachable display") << QStringList { QStringLiteral("DISPLAY=:9731"),
        QStringLiteral("XAUTHORITY=/nonexistent") }
                                         << false;
    QTest::newRow("X11 asked for, no display")
        << QStringList { QStringLiteral("QT_QPA_PLATFORM=xcb") } << false;
}

void NoDisplayTest::saysSoAndEnds()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, oneLine);
    const ProcessRun run = runProcess(QStringLiteral("/usr/bin/env"),
        QStringList { QStringLiteral("-i") } + environment + QStringList { m_launcher },
        QProcessEnvironment::systemEnvironment(), 60000);
    QVERIFY2(run.exitCode == 1, qPrintable(run.output)); // -1: crashed, so no abort
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    if (oneLine)
        QCOMPARE(lines.size(), 1);
    const QString expected = QStringLiteral("Tirolla needs a graphical desktop: start '%1' there, "
                                            "for example from a terminal window on the desktop.")
                                 .arg(m_launcher);
    QCOMPARE(lines.back(), expected);
}

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "tst_nodisplay.moc"
