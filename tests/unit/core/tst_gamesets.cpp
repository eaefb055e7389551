// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/GameSets.h"
#include "core/Shared.h"
#include "shell/App.h"

#include <QDir>
#include <QTest>

// Checks how a file name is matched to a type text and how ErstellDateiListe fills the shared
// picture and sound lists from the folder of the set in AktSpielset. Each listing test builds a
// TestEnvironment, puts files into set folders and calls the listing on an app once AktSpielset
// holds the wanted number. Results come back through shared variables: AnzahlBild and AnzahlTon
// give the counts, and names and paths are filled from index 0. The environment records messages
// and quit requests, so both can be compared afterwards.
class GameSetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTypes_data();
    void fileTypes();
    void listsPicturesAndSounds();
    void takesAtMost255InNameOrder();
    void noSetSelectedKeepsLists_data();
    void noSetSelectedKeepsLists();
    void missingFolderQuits_data();
    void missingFolderQuits();
};

// The text after the last dot decides, regardless of case: IMG_0001.JPG is a JPEG picture,
// dog.png.txt ends in txt and has no type, and png without a dot has none either. An empty text
// stands for an unknown type.
void GameSetsTest::fileTypes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::newRow("jpg") << "Hund.jpg"
                         << "Picture (JPEG)";
    QTest::newRow("camera JPG") << "IMG_0001.JPG"
                                << "Picture (JPEG)";
    QTest::newRow("jpeg is not declared") << "bild.jpeg"
                                          << "";
    QTest::newRow("pict") << "a.pict"
                          << "Picture (PICT)";
    QTest::newRow("gif") << "a.Gif"
                         << "Picture (Gif)";
    QTest::newRow("bmp") << "a.bmp"
                         << "Picture (BMP)";
    QTest::newRow("png") << "BILD.PNG"
                         << "Picture (PNG)";
    QTest::newRow("sfil") << "a.sfil"
                          << "Sound (System)";
    QTest::newRow("mp3") << "a.mp3"
                         << "Sound (MP3)";
    QTest::newRow("swa") << "ton.swa"
                         << "Sound (MP3)";
    QTest::newRow("wav") << "a.WAV"
                         << "Sound (WAV)";
    QTest::newRow("preferences") << "Tirolla.pref"
                                 << "Preference";
    QTest::newRow("last dot counts") << "dog.png.txt"
                                     << "";
    QTest::newRow("no extension") << "png"
                                  << "";
    QTest::newRow("dot file") << ".png"
                              << "Picture (PNG)";
}

void GameSetsTest::fileTypes()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QCOMPARE(GameSets::fileTypeName(fileName), type);
}

void GameSetsTest::listsPicturesAndSounds()
{
    TestEnvironment env;
    // Only three pictures and two sounds may come out of this mix. bild.jpeg has an undeclared
    // ending, notes.txt and Tirolla.pref are neither picture nor sound, and names starting with a
    // dot are skipped although their endings fit.
    const QString folder = env.makeSet(3,
        { "bild.jpeg", "bild.jpg", "BILD.PNG", "ton.swa", "Affe.wav", "notes.txt", "Tirolla.pref",
            "zebra.gif", ".hidden.png", "._zebra.gif", ".ton.wav" });
    // A folder with a picture's ending must not count as a picture, and inner/deep.png must not be
    // found, because the listing stays out of subfolders.
    QDir(folder).mkdir(QStringLiteral("x.png"));
    QDir(folder).mkdir(QStringLiteral("inner"));
    env.makeSet(3, {}); // nothing changes for an existing folder
    QFile(QDir(folder).filePath(QStringLiteral("inner/deep.png"))).open(QIODevice::WriteOnly);
    AktSpielset = 3;

    app application;
    QVERIFY(application.ErstellDateiListe());
    QCOMPARE(AnzahlBild, 3);
    QCOMPARE(BildName[0], QStringLiteral("bild.jpg"));
    // bild.jpg comes before BILD.PNG only when case is ignored; by character code the capital B
    // would sort first.
    QCOMPARE(BildName[1], QStringLiteral("BILD.PNG"));
    QCOMPARE(BildName[2], QStringLiteral("zebra.gif"));
    QCOMPARE(BildPfad[1], QDir(folder).absoluteFilePath(QStringLiteral("BILD.PNG")));
    QCOMPARE(AnzahlTon, 2);
    QCOMPARE(TonName[0], QStringLiteral("Affe.wav"));
    QCOMPARE(TonName[1], QStringLiteral("ton.swa"));
    QVERIFY(QFileInfo(TonPfad[1]).isAbsolute());
    QVERIFY(env.messages.texts.isEmpty());
}

void GameSetsTest::takesAtMost255InNameOrder()
{
    TestEnvironment env;
    QStringList files;
    // Counts down so that the right order cannot come from the order of creation. Padding to three
    // digits, 7 becoming p007.png, makes name order equal number order.
    for (int i = 299; i >= 0; --i)
        files << QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0'))
              << QStringLiteral("s%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    env.makeSet(1, files);
    AktSpielset = 1;

    app application;
    QVERIFY(application.ErstellDateiListe());
    QCOMPARE(AnzahlBild, 255);
    QCOMPARE(AnzahlTon, 255);
    QCOMPARE(BildName[0], QStringLiteral("p000.png"));
    QCOMPARE(BildName[254], QStringLiteral("p254.png"));
    QCOMPARE(TonName[254], QStringLiteral("s254.mp3"));
    // 255 entries end at index 254, so the next slot must have stayed empty.
    QCOMPARE(BildName[255], QString());
}

void GameSetsTest::noSetSelectedKeepsLists_data()
{
    QTest::addColumn<int>("set");
    // 0 and 6 lie just outside the sets 1 to 5 and count as no selection; -1 does not and takes
    // the missing-folder path below.
    QTest::newRow("0") << 0;
    QTest::newRow("6") << 6;
}

void GameSetsTest::noSetSelectedKeepsLists()
{
    QFETCH(int, set);
    TestEnvironment env;
    env.makeSet(1, { "a.png", "b.png", "c.wav" });
    app application;
    AktSpielset = 1;
    QVERIFY(application.ErstellDateiListe());

    AktSpielset = set;
    // Still returns true: a message is shown, but the lists loaded from set 1 stay usable.
    QVERIFY(application.ErstellDateiListe());
    QCOMPARE(env.messages.texts,
        QStringList { "No game set was selected. No pictures can therefore be shown." });
    QCOMPARE(env.quit.requests, 0);
    QCOMPARE(AnzahlBild, 2);
    QCOMPARE(BildName[1], QStringLiteral("b.png"));
    QCOMPARE(AnzahlTon, 1);
}

void GameSetsTest::missingFolderQuits_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("plainFile");
    QTest::addColumn<QString>("message");
    const QString rest
        = QStringLiteral("' doesn't exist.\r\rPlease, create this again or copy it from the "
                         "original archive. Tirolla needs this folder to work correctly and "
                         "therefore Tirolla will end.");
    QTest::newRow("Set 4 missing") << 4 << false << QStringLiteral("The folder 'Set 4") + rest;
    QTest::newRow("Set 2 is a file") << 2 << true << QStringLiteral("The folder 'Set 2") + rest;
    QTest::newRow("negative") << -1 << false << QStringLiteral("The folder 'Set -1") + rest;
}

void GameSetsTest::missingFolderQuits()
{
    QFETCH(int, set);
    QFETCH(bool, plainFile);
    QFETCH(QString, message);
    TestEnvironment env;
    env.makeSet(1, { "a.png", "b.wav" });
    // A plain file takes the folder's place here, so testing only whether the path exists would
    // not be enough.
    if (plainFile)
        QFile(env.appFile(QStringLiteral("Set ") + QString::number(set)))
            .open(QIODevice::WriteOnly);
    app application;
    AktSpielset = 1;
    // Set 1 is loaded first so that the zero counts at the end prove the lists were cleared.
    QVERIFY(application.ErstellDateiListe());

    AktSpielset = set;
    QVERIFY(!application.ErstellDateiListe());
    QCOMPARE(env.messages.texts, QStringList { message });
    QCOMPARE(env.quit.requests, 1);
    QCOMPARE(AnzahlBild, 0);
    QCOMPARE(AnzahlTon, 0);
}

QTEST_GUILESS_MAIN(GameSetsTest)
#include "tst_gamesets.moc"
