// SPDX-License-Identifier: GPL-3.0-or-later
// The key-mashing soak: each game kind takes a long seeded stream of a
// child's keys and clicks (see Mashing.h), with every invariant checked
// after every event.
//
// TIROLLA_SOAK_EVENTS sets the events per kind (default 100000), for a
// longer run; TIROLLA_SOAK_SEED another seed (default 20261216). A failure
// names the seed and the event, so the run can be repeated exactly.
#include "Files.h"
#include "Mashing.h"
#include "PictureFiles.h"
#include "TestSeams.h"
#include "core/Shared.h"

#include <QDir>
#include <QTest>

namespace {
quint32 envNumber(const char *name, quint32 fallback)
{
    bool ok = false;
    const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// Names beginning with letters, umlauts, digits and signs; with sounds for
// some. Enough pictures for the big board.
void makeSet(const TestEnvironment &env)
{
    const QDir set(env.makeSet(1));
    const QStringList names { "Apfel", "Auto", "Ball", "Clown", "Dino", "Ente", "Fisch", "Gans",
        "Hund", "Igel", "Jojo", "Katze", "Löwe", "Maus", "Nase", "Ofen", "Pferd", "Qualle", "Rabe",
        "Schaf", "Tiger", "Uhu", "Vogel", "Wal", "Xylofon", "Yak", "Zebra", "Äffchen", "Öl", "Über",
        "3 Bären", "ßpiel", "(Klammer)", "élan" };
    for (int i = 0; i < names.size(); ++i) {
        const QColor colour = QColor::fromHsv((i * 37) % 360, 200, 200);
        const QString ext = i % 3 ? QStringLiteral(".png") : QStringLiteral(".jpg");
        const QByteArray bytes = ext == QLatin1String(".png")
            ? PictureFiles::png(QSize(40 + i, 30 + i % 7), colour)
            : PictureFiles::jpeg(QSize(48, 36), colour);
        writeFile(set.filePath(names.at(i) + ext), bytes);
        if (i % 4 == 0)
            writeFile(set.filePath(names.at(i) + QStringLiteral(".mp3")), "ID3");
    }
    writeFile(set.filePath(QStringLiteral("Lob.wav")), "RIFF");
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mashing_data();
    void mashing();
};

void SoakTest::mashing_data()
{
    QTest::addColumn<qint32>("kind");
    QTest::newRow("random") << qint32(SpielartRandom);
    QTest::newRow("keypress") << qint32(SpielartKeypress);
    QTest::newRow("letter") << qint32(SpielartLetter);
    QTest::newRow("memory small") << qint32(SpielartMemoryKlein);
    QTest::newRow("memory big") << qint32(SpielartMemoryGross);
    QTest::newRow("numbers") << qint32(SpielartNumbers);
}

void SoakTest::mashing()
{
    QFETCH(qint32, kind);
    const quint64 events = envNumber("TIROLLA_SOAK_EVENTS", 100000);
    const quint32 seed = envNumber("TIROLLA_SOAK_SEED", 20261216) + quint32(kind);
    TestEnvironment env;
    makeSet(env);
    QVERIFY(mashGame(env, kind, seed, events));
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
