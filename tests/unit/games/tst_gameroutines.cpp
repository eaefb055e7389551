// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Checks the small helpers of the games against fixed values: drawing an index, picking a
// background colour, naming and choosing a sound file, turning a key into text and taking the
// first character in upper case. Most tests are tables: a _data method fills the rows, and Qt Test
// runs the method of the same name once per row. Where a helper works on global settings or the
// random source, the test builds a TestEnvironment first, then sets the globals and queues the
// draw in random.values, and calls the helper last.
class GameRoutinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomIndex_data();
    void randomIndex();
    void randomIndexHalvesTheEnds();
    void backgroundColours();
    void getTonName_data();
    void getTonName();
    void playPicSound_data();
    void playPicSound();
    void keyText_data();
    void keyText();
    void firstUpper_data();
    void firstUpper();
};

// The expected values follow r * (n - 1), rounded to the nearest integer. For n 3, r 0.25 gives
// 0.5 and so 1, while 0.2499 gives 0.4998 and so 0. Rows just below and on such a boundary would
// expose truncation or scaling by n.
void GameRoutinesTest::randomIndex_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("expected");
    QTest::newRow("n 1, r 0") << 1 << 0.0 << 0;
    QTest::newRow("n 1, r near 1") << 1 << 0.9999 << 0;
    QTest::newRow("n 2, below half") << 2 << 0.4999 << 0;
    QTest::newRow("n 2, half") << 2 << 0.5 << 1;
    QTest::newRow("n 3, below a quarter") << 3 << 0.2499 << 0;
    QTest::newRow("n 3, a quarter") << 3 << 0.25 << 1;
    QTest::newRow("n 3, below three quarters") << 3 << 0.7499 << 1;
    QTest::newRow("n 3, three quarters") << 3 << 0.75 << 2;
    // 0.999999 * 254 is about 253.9997 and rounds to 254, so the last index can be reached but n
    // itself cannot.
    QTest::newRow("n 255, r near 1") << 255 << 0.999999 << 254;
    // The counting game draws without checking for an empty list.
    QTest::newRow("n 0, r 0") << 0 << 0.0 << 0;
    // Here n - 1 is -1, so 0.6 becomes -0.6 and rounds to -1: an empty list can give an index
    // below zero.
    QTest::newRow("n 0, r 0.6") << 0 << 0.6 << -1;
}

void GameRoutinesTest::randomIndex()
{
    QFETCH(int, n);
    QFETCH(double, r);
    QFETCH(int, expected);
    TestEnvironment env;
    env.random.values = { r };
    QCOMPARE(RandomIndex(n), expected);
    // The queue must be used up, which shows that the index came from the queued value and not
    // from another source.
    QVERIFY(env.random.values.empty());
}

// Should give the ends of the range half the chance of each inner index.
void GameRoutinesTest::randomIndexHalvesTheEnds()
{
    // 12000 divides evenly by n - 1 for n 2, 3 and 5, and the quotients are even, so exact counts
    // can be compared. For n 5 an inner index gets 3000 hits and each end 1500.
    constexpr int steps = 12000;
    for (int n : { 2, 3, 5 }) {
        QList<int> counts(n, 0);
        // Takes the middle of each step, so that r does not fall on a rounding boundary such as
        // 0.25 = 3000 / 12000.
        for (int i = 0; i < steps; ++i)
            ++counts[RandomIndexFor((i + 0.5) / steps, n)];
        const int inner = steps / (n - 1);
        QCOMPARE(counts.first(), inner / 2);
        QCOMPARE(counts.last(), inner / 2);
        // With n 2 there is no inner index and this loop does not run; each end then gets 6000
        // hits.
        for (int k = 1; k < n - 1; ++k)
            QCOMPARE(counts.at(k), inner);
    }
}

void GameRoutinesTest::backgroundColours()
{
    TestEnvironment env;
    // Four different colours, so that a mix-up of any two shows.
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
    QCOMPARE(BackgroundColour(0), HintergrundFarbe1);
    QCOMPARE(BackgroundColour(1), HintergrundFarbe2);
    // Indices 2 and 3 go crosswise to the numbers in the names: 2 gives HintergrundFarbe4 and 3
    // gives HintergrundFarbe3. Putting them in numeric order would change the colours.
    QCOMPARE(BackgroundColour(2), HintergrundFarbe4);
    QCOMPARE(BackgroundColour(3), HintergrundFarbe3);
}

void GameRoutinesTest::getTonName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("own name") << "/home/a/Set 1/Dog.jpg"
                              << "mp3"
                              << "/home/a/Set 1/Dog.mp3";
    QTest::newRow("last dot counts") << "/s/Dog.tar.gz"
                                     << "wav"
                                     << "/s/Dog.tar.wav";
    // The last dot is looked for in the whole path, not just in the file name. Everything after
    // the dot in "a.b" goes, the picture's name included.
    QTest::newRow("dot only in a folder") << "/home/a.b/Set 1/Dog"
                                          << "mp3"
                                          << "/home/a.mp3";
    // Without a dot there is nothing to replace, so the dot and the extension are appended. The
    // empty path below goes the same way.
    QTest::newRow("no dot at all") << "/home/a/Set 1/Dog"
                                   << "mp3"
                                   << "/home/a/Set 1/Dog.mp3";
    QTest::newRow("ends with a dot") << "/s/Dog."
                                     << "wav"
                                     << "/s/Dog.wav";
    QTest::newRow("empty") << ""
                           << "mp3"
                           << ".mp3";
}

void GameRoutinesTest::getTonName()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(GetTonName(path, ext), expected);
}

// The order under test is the picture's own mp3, its own wav, then one drawn set sound, stopping
// at the first that opens. A failed try still counts as tried, so missing files appear in the
// expected list.
void GameRoutinesTest::playPicSound_data()
{
    QTest::addColumn<QStringList>("files"); // in the set folder; ":empty" for an empty file
    QTest::addColumn<QString>("picture"); // "" for no picture
    QTest::addColumn<QStringList>("setSounds"); // TonPfad
    QTest::addColumn<double>("r"); // the set-sound draw
    QTest::addColumn<QStringList>("expected"); // tried, in order

    const QStringList dogAndSounds { "Dog.jpg", "Dog.mp3", "Dog.wav", "Cat.wav", "Moo.mp3" };
    QTest::newRow("own mp3") << dogAndSounds << "Dog.jpg" << QStringList { "Cat.wav" } << 0.0
                             << QStringList { "Dog.mp3" };
    QTest::newRow("own wav") << QStringList { "Cat.jpg", "Cat.wav" } << "Cat.jpg"
                             << QStringList { "Cat.wav" } << 0.0
                             << QStringList { "Cat.mp3", "Cat.wav" };
    // With two set sounds, 0.7 * (2 - 1) rounds to index 1, which is Moo.mp3.
    QTest::newRow("set sound") << QStringList { "Pig.jpg", "Cat.wav", "Moo.mp3" } << "Pig.jpg"
                               << QStringList { "Cat.wav", "Moo.mp3" } << 0.7
                               << QStringList { "Pig.mp3", "Pig.wav", "Moo.mp3" };
    // An empty or wrong-type file cannot be opened: the next one is tried.
    QTest::newRow("unopenable own sound")
        << QStringList { "Pig.jpg", "Pig.wav:empty", "Cat.wav" } << "Pig.jpg"
        << QStringList { "Cat.wav" } << 0.0 << QStringList { "Pig.mp3", "Pig.wav", "Cat.wav" };
    // With no set sounds nothing follows the two own names, and the queued draw has no entry to
    // pick.
    QTest::newRow("silent set") << QStringList { "Pig.jpg" } << "Pig.jpg" << QStringList {} << 0.0
                                << QStringList { "Pig.mp3", "Pig.wav" };
    QTest::newRow("no picture") << QStringList { "Cat.wav" } << "" << QStringList { "Cat.wav" }
                                << 0.0 << QStringList { "Cat.wav" };
}

void GameRoutinesTest::playPicSound()
{
    QFETCH(QStringList, files);
    QFETCH(QString, picture);
    QFETCH(QStringList, setSounds);
    QFETCH(double, r);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    FileSound sound;
    const QDir set(env.makeSet(1));
    // "Pig.wav:empty" splits into two parts and leaves a file of 0 bytes; a plain name has one
    // part and gets some content.
    for (const QString &entry : files) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        QFile file(set.filePath(parts.first()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (parts.size() == 1)
            file.write("sound");
    }
    PrefTonAusgabe = true;
    // The count has to match the entries filled below, since both are globals that describe the
    // set's sounds together.
    AnzahlTon = setSounds.size();
    for (int i = 0; i < setSounds.size(); ++i)
        TonPfad[i] = set.filePath(setSounds.at(i));
    env.random.values = { r };

    // An empty picture name is passed as a null string. Joining it to the folder would give the
    // folder's path instead.
    PlayPicSound(picture.isEmpty() ? QString() : set.filePath(picture));

    QCOMPARE(sound.tried, expected);
}

// Printable keys give the text of the event, so Key_A can be "a" or "A". Special keys give one
// fixed control character even where the event has no text.
void GameRoutinesTest::keyText_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter") << int(Qt::Key_A) << "a"
                            << "a";
    QTest::newRow("shifted letter") << int(Qt::Key_A) << "A"
                                    << "A";
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << "ä"
                            << "ä";
    QTest::newRow("digit") << int(Qt::Key_3) << "3"
                           << "3";
    QTest::newRow("left") << int(Qt::Key_Left) << "" << QString(QChar(28));
    QTest::newRow("down") << int(Qt::Key_Down) << "" << QString(QChar(31));
    QTest::newRow("return") << int(Qt::Key_Return) << "\r" << QString(QChar(13));
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "" << QString(QChar(13));
    QTest::newRow("escape") << int(Qt::Key_Escape) << "" << QString(QChar(27));
    QTest::newRow("tab") << int(Qt::Key_Tab) << "\t" << QString(QChar(9));
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << QString(QChar(8));
    QTest::newRow("delete") << int(Qt::Key_Delete) << "" << QString(QChar(127));
    QTest::newRow("home") << int(Qt::Key_Home) << "" << QString(QChar(1));
    QTest::newRow("page down") << int(Qt::Key_PageDown) << "" << QString(QChar(12));
    // Modifier keys on their own give an empty string, so a caller can tell them from a key that
    // stands for something.
    QTest::newRow("shift") << int(Qt::Key_Shift) << "" << QString();
    QTest::newRow("control") << int(Qt::Key_Control) << "" << QString();
    QTest::newRow("alt gr") << int(Qt::Key_AltGr) << "" << QString();
    QTest::newRow("caps lock") << int(Qt::Key_CapsLock) << "" << QString();
}

void GameRoutinesTest::keyText()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(KeyText(key, text), expected);
}

// The result is one whole code point, so the expected values are numbers and not strings.
void GameRoutinesTest::firstUpper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("expected");
    QTest::newRow("lower") << "hund.jpg" << uint('H');
    QTest::newRow("upper") << "Hund.jpg" << uint('H');
    QTest::newRow("digit") << "3 Katzen.png" << uint('3');
    QTest::newRow("umlaut") << QStringLiteral("äpfel.jpg") << uint(0xC4);
    // "A" and the combining diaeresis have to be composed before the first character is taken;
    // otherwise the result would be a plain 'A'.
    QTest::newRow("decomposed umlaut") << QStringLiteral("A\u0308pfel.jpg") << uint(0xC4);
    QTest::newRow("accent") << QStringLiteral("éclair.jpg") << uint(0xC9);
    QTest::newRow("greek") << QStringLiteral("ωμέγα.png") << uint(0x3A9);
    // Full upper-casing would turn this into "SS"; the mapping here is one character to one
    // character.
    QTest::newRow("sharp s stays") << QStringLiteral("ß.png") << uint(0xDF);
    // U+10428 takes two UTF-16 units, so reading just the first QChar would give half a surrogate
    // pair.
    QTest::newRow("beyond the BMP") << QStringLiteral("\U00010428x.png") << uint(0x10400);
    QTest::newRow("control character") << QString(QChar(28)) << uint(28);
    QTest::newRow("empty") << QString() << uint(0);
}

void GameRoutinesTest::firstUpper()
{
    QFETCH(QString, text);
    QFETCH(uint, expected);
    QCOMPARE(uint(FirstUpper(text)), expected);
}

QTEST_GUILESS_MAIN(GameRoutinesTest)
#include "tst_gameroutines.moc"
