// SPDX-License-Identifier: GPL-3.0-or-later
// How long a game spends on each picture of the hostile set (see
// tests/gui/hostile): reading it for an 800 × 600 screen, as a display step
// does. The goal is well under 100 ms each, whatever the file holds.
//   build/bench/hostile/bench_hostile            (walltime per picture)
//   build/bench/hostile/bench_hostile -minimumtotal 1000
#include "HostileSet.h"
#include "pictures/Pictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class HostileBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadPic_data();
    void loadPic();

private:
    QTemporaryDir m_set;
};

void HostileBench::initTestCase()
{
    QVERIFY(m_set.isValid());
}

void HostileBench::loadPic_data()
{
    QTest::addColumn<QString>("name");
    for (const HostileItem &item : makeHostileSet(QDir(m_set.path()), false))
        QTest::newRow(qPrintable(QString(item.name).replace(QLatin1Char('\n'), QLatin1Char('|'))))
            << item.name;
}

void HostileBench::loadPic()
{
    QFETCH(QString, name);
    const QString path = QDir(m_set.path()).filePath(name);
    QBENCHMARK
    {
        LoadPic(path, QSize(800, 600));
    }
}

QTEST_MAIN(HostileBench)
#include "bench_hostile.moc"
