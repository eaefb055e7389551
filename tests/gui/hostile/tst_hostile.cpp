// SPDX-License-Identifier: GPL-3.0-or-later
// Every game plays on with a hostile game set, no picture in it is decoded
// beyond what the reader refuses from its header, and the preferences dialog
// lists the set.
#include "HostileSet.h"
#include "Mashing.h"
#include "TestSeams.h"
#include "core/GameSets.h"
#include "core/Shared.h"
#include "core/SoundPool.h"
#include "dialogs/VoreinMenue.h"
#include "pictures/Pictures.h"

#include <QDir>
#include <QImageReader>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
// Each game mashes this many events on the set; the soak test does the long
// runs on an ordinary set.
constexpr quint64 Events = 3000;

// What the reader says when it refuses to decode into a huge image.
const QRegularExpression DecodeRefused(QStringLiteral("allocation limit"));

QStringList listedFiles(VoreinMenue &dialog)
{
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("Dateien(1)"));
    QStringList names;
    for (int row = 0; list && row < list->topLevelItemCount(); ++row)
        names.append(list->topLevelItem(row)->text(0));
    return names;
}
} // namespace

class HostileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAreReadOrRefused_data();
    void picturesAreReadOrRefused();
    void hugeHeaderIsRefusedUndecoded();
    void textIsNoSound();
    void everyGamePlaysOn_data();
    void everyGamePlaysOn();
    void preferencesDialogListsIt_data();
    void preferencesDialogListsIt();
};

void HostileTest::picturesAreReadOrRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shows");
    QTemporaryDir scratch;
    for (const HostileItem &item : makeHostileSet(QDir(scratch.path()), false))
        QTest::newRow(qPrintable(QString(item.name).replace(QLatin1Char('\n'), QLatin1Char('|'))))
            << item.name << item.shows;
}

// Should show what is a picture and pass over the rest quietly, each at once
// from what its header says: nothing is decoded into a huge image.
void HostileTest::picturesAreReadOrRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, shows);
    TestEnvironment env;
    const QDir set(env.makeSet(1));
    makeHostileSet(set, false);

    QTest::failOnWarning(DecodeRefused);
    const Picture shown = LoadPic(set.filePath(name), QSize(800, 600));
    QCOMPARE(!shown.isNull(), shows);
    if (shows)
        QVERIFY(shown.image.width() <= 800 && shown.image.height() <= 600);
}

// Should refuse the picture from its header; reading it would have tried to
// make an image of 3.6 GB, which the reader itself refuses (and says so).
void HostileTest::hugeHeaderIsRefusedUndecoded()
{
    TestEnvironment env;
    const QDir set(env.makeSet(1));
    makeHostileSet(set, false);
    const QString path = set.filePath(QStringLiteral("riesig.png"));
    QCOMPARE(QImageReader(path).size(), QSize(30000, 30000));

    QTest::failOnWarning(DecodeRefused);
    QVERIFY(LoadPic(path, QSize(800, 600)).isNull());
    QVERIFY(LoadPic(path).isNull());

    // The control: decoding it is what the warning above would have caught.
    QTest::ignoreMessage(QtWarningMsg, DecodeRefused);
    QVERIFY(QImageReader(path).read().isNull());
}

void HostileTest::textIsNoSound()
{
    TestEnvironment env;
    const QDir set(env.makeSet(1));
    makeHostileSet(set, false);
    QVERIFY(!SoundPool::isSoundFile(set.filePath(QStringLiteral("Hund.mp3"))));
    QVERIFY(SoundPool::isSoundFile(set.filePath(QStringLiteral("Lob.wav"))));
}

void HostileTest::everyGamePlaysOn_data()
{
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<bool>("bulk");
    const std::pair<const char *, qint32> kinds[]
        = { { "random", SpielartRandom }, { "keypress", SpielartKeypress },
              { "letter", SpielartLetter }, { "memory small", SpielartMemoryKlein },
              { "memory big", SpielartMemoryGross }, { "numbers", SpielartNumbers } };
    for (const auto &[name, kind] : kinds) {
        QTest::addRow("%s", name) << kind << false;
        QTest::addRow("%s, 300 more pictures", name) << kind << true;
    }
}

void HostileTest::everyGamePlaysOn()
{
    QFETCH(qint32, kind);
    QFETCH(bool, bulk);
    TestEnvironment env;
    const QList<HostileItem> items = makeHostileSet(QDir(env.makeSet(1)), bulk);

    QTest::failOnWarning(DecodeRefused);
    QVERIFY(mashGame(env, kind, 20261216 + quint32(kind), Events));
    // The set as the games saw it: full at 255 with the bulk, and without
    // the folder and the broken links either way.
    QCOMPARE(AnzahlBild, bulk ? ListLimit : qint32(items.size()) - 5);
    for (int i = 0; i < AnzahlBild; ++i)
        QVERIFY2(QFileInfo(BildPfad.at(i)).isFile(), qPrintable(BildName.at(i)));
}

void HostileTest::preferencesDialogListsIt_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::newRow("hostile") << false;
    QTest::newRow("hostile, 300 more pictures") << true;
}

// Should list every file of a known type, odd names and all, as the games
// take them (in the same order), without the 255 limit of the games' lists.
void HostileTest::preferencesDialogListsIt()
{
    QFETCH(bool, bulk);
    TestEnvironment env;
    const QDir set(env.makeSet(1));
    const QList<HostileItem> items = makeHostileSet(set, bulk);
    QStringList known;
    for (const QFileInfo &item : GameSets::folderItems(set.path())) {
        if (!GameSets::fileTypeName(item.fileName()).isEmpty())
            known.append(item.fileName());
    }

    VoreinMenue dialog;
    dialog.Event_Open();
    dialog.findChild<QTabWidget *>()->setCurrentIndex(1);
    const QStringList listed = listedFiles(dialog);
    QCOMPARE(listed, known);
    // The pictures that are files, the two sounds, and the bulk.
    QCOMPARE(listed.size(), qsizetype(items.size()) - 5 + 2 + (bulk ? BulkPictures : 0));
    for (const char *odd :
        { "Bär mit \"Hut\" und 'Schal'.png", "Zeile\nzwei.png", " Leer zeichen .jpg", "Hund.mp3" })
        QVERIFY2(listed.contains(QString::fromUtf8(odd)), odd);
    QVERIFY(!listed.contains(QStringLiteral("x.png")));
    QVERIFY(env.messages.texts.isEmpty());
}

QTEST_MAIN(HostileTest)
#include "tst_hostile.moc"
