// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Preferences.h"
#include "core/Shared.h"
#include "shell/App.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <limits>
#include <sys/resource.h>

namespace {
// Gives the four bytes a float takes in the file, 0000803f for 1.0, so that tests can patch one
// field at a known offset. It uses the real writer; DefaultFile and HandWritten are spelled out in
// hex and therefore check that writer independently.
QByteArray floatBytes(float value)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Prefs::writeFloat(buffer, value);
    return buffer.data();
}

// The file a first start writes, spelled out byte by byte.
const QByteArray DefaultFile
    = QByteArray::fromHex("0000803f"
                          "0000803f"
                          "00000000"
                          "00000000" // sound, repetition, full screen, Quit button
                          "0000803f"
                          "0000803f" // game kind 1, set 1
                          "07"
                          "46696775726573"
                          "0000803f"
                          "00000000"
                          "0000803f"
                          "00000000" // Figures: R L M K
                          "07"
                          "416e696d616c73"
                          "0000803f"
                          "0000803f"
                          "0000803f"
                          "0000803f" // Animals
                          "05"
                          "456d707479"
                          "00000000"
                          "00000000"
                          "00000000"
                          "00000000" // Empty
                          "05"
                          "456d707479"
                          "00000000"
                          "00000000"
                          "00000000"
                          "00000000"
                          "05"
                          "456d707479"
                          "00000000"
                          "00000000"
                          "00000000"
                          "00000000"
                          "0000803f"
                          "0000803f"
                          "00000000"
                          "00000000"
                          "00000000"); // numbers game flags

// A file written by hand with a value in every field that tells it from its
// neighbours and from the defaults, so that a reader and a writer that both
// swap two fields cannot hide it.
// clang-format off
const QByteArray HandWritten = QByteArray::fromHex(
    "00000000" "0000803f" "00000000" "0000803f" // sound off, repetition on, window, Quit button
    "0000a040" "00004040"                       // game kind 5, set 3
    "05" "4175746f73"                                   // "Autos"
    "00000000" "0000803f" "0000803f" "00000000"         //   R 0, L 1, M 1, K 0
    "06" "42c3a4756d65"                                 // "Bäume" in UTF-8
    "0000803f" "00000000" "00000000" "0000803f"         //   R 1, L 0, M 0, K 1
    "00"                                                // ""
    "0000803f" "0000803f" "00000000" "00000000"         //   R 1, L 1, M 0, K 0
    "0c" "546965726520696d205a6f6f"                     // "Tiere im Zoo"
    "00000000" "00000000" "0000803f" "0000803f"         //   R 0, L 0, M 1, K 1
    "0b" "5a61686c656e20312d3130"                       // "Zahlen 1-10"
    "0000803f" "00000000" "0000803f" "00000000"         //   R 1, L 0, M 1, K 0
    "0000803f" "00000000" "00000000" "0000803f" "00000000"); // numbers game: 1 0 0 1 0

// Its booleans in the order of the file.
const QList<bool> HandWrittenFlags = { false, true, true, // sound, repetition, Quit button
    false, true, true, false, true, false, false, true, true, true, false, false, // sets 1 to 3
    false, false, true, true, true, false, true, false, // sets 4 and 5
    true, false, false, true, false }; // numbers game
// clang-format on

// Every boolean of the shared state in the order the file holds them.
QList<bool> flagsInFileOrder()
{
    // PrefVollbild is left out because it is read as false whatever the file holds, so index 2
    // here is the file's fourth value. Three general flags, four for each of the five sets and
    // five for the numbers game make 28 entries, in step with HandWrittenFlags. Entry 0 of the set
    // arrays belongs to no set, so the loops start at 1.
    QList<bool> flags = { PrefTonAusgabe, PrefAutoPlay, PrefZeigeEnde };
    for (int n = 1; n <= SetCount; ++n)
        flags << SetFuerRandomPlay[n] << SetFuerLetter[n] << SetFuerMemory[n] << SetFuerKeyPress[n];
    for (int n = 1; n <= SetCount; ++n)
        flags << SetFuerGuessNumber[n];
    return flags;
}
} // namespace

// Tests the settings file both as bytes and as shared variables. The file is six floats, then for
// each of five sets a length byte, a name and four floats, then five floats for the numbers game.
// Nothing in it marks where a field starts, so one wrong length shifts everything behind it; that
// is why several tests also check a later field. LesePref and SchreibePref work on the file in its
// folder, LesePrefDaten and Prefs::writeState on an open device. The settings are global, so tests
// that touch them begin with a TestEnvironment.
class PreferencesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultFile();
    void roundTrip();
    void handWrittenFile();
    void everyFlagHasItsOwnPlace_data();
    void everyFlagHasItsOwnPlace();
    void namesFromOlderFiles_data();
    void namesFromOlderFiles();
    void idsOfFailedDefaults_data();
    void idsOfFailedDefaults();
    void booleans_data();
    void booleans();
    void integers_data();
    void integers();
    void fullScreenAlwaysOff();
    void locationIsSticky();
    void damagedFiles_data();
    void damagedFiles();
    void longNamesAreCutAtCharacters_data();
    void longNamesAreCutAtCharacters();
    void failedWriteKeepsOldFile();
};

// With no file in either folder, LesePref leaves the defaults in the shared state. PrefImAppOrdner
// is then false, which sends the new file to the preferences folder and not to the program's own.
void PreferencesTest::defaultFile()
{
    TestEnvironment env;
    app application;
    application.LesePref();
    QCOMPARE(PrefImAppOrdner, false);
    application.SchreibePref();

    const QByteArray written = readFile(env.prefsFile(QStringLiteral("Tirolla.ini")));
    // 158 is 24 bytes for the six leading floats, 24 each for Figures and Animals, 22 for each of
    // the three Empty sets and 20 for the last five flags.
    QCOMPARE(written.size(), 158);
    QCOMPARE(written.toHex(), DefaultFile.toHex());
    QVERIFY(!QFile::exists(env.appFile(QStringLiteral("Tirolla.ini"))));
}

void PreferencesTest::roundTrip()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    // The values set here differ from the defaults, so a field that was skipped in writing or
    // reading shows up.
    PrefTonAusgabe = false;
    PrefZeigeEnde = true;
    AktSpielart = SpielartNumbers;
    AktSpielset = 4;
    SetName[3] = QStringLiteral("Bären & Öl \"Zoo\"");
    SetName[4] = QString();
    SetFuerKeyPress[3] = true;
    SetFuerGuessNumber[5] = true;

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Prefs::writeState(buffer);
    // Copies taken before the reset, so that the comparisons below do not check a variable against
    // itself.
    const auto names = SetName;
    const auto keys = SetFuerKeyPress;
    const auto numbers = SetFuerGuessNumber;
    const auto memory = SetFuerMemory;

    // Without the reset, a reader that did nothing would pass, as the values set above would still
    // be there.
    resetSharedState();
    buffer.seek(0);
    application.LesePrefDaten(buffer);
    QCOMPARE(PrefTonAusgabe, false);
    QCOMPARE(PrefAutoPlay, true);
    QCOMPARE(PrefZeigeEnde, true);
    QCOMPARE(AktSpielart, SpielartNumbers);
    QCOMPARE(AktSpielset, 4);
    QCOMPARE(SetName, names);
    QCOMPARE(SetFuerKeyPress, keys);
    QCOMPARE(SetFuerGuessNumber, numbers);
    QCOMPARE(SetFuerMemory, memory);
    // The reader must use up exactly what the writer produced; a remainder would mean that the two
    // disagree about the layout.
    QCOMPARE(buffer.pos(), buffer.size());
    // An empty name is the single length byte 0, between set 3's flags and
    // set 4's, with set 5's name right after those.
    qsizetype set4 = 6 * 4;
    // Walks over sets 1 to 3, each a length byte, a UTF-8 name and four floats. Figures and
    // Animals take 24 bytes each. The third name has 16 characters but 18 bytes because of ä and
    // Ö, so it takes 35. Set 4 thus starts at 24 + 24 + 24 + 35 = 107.
    for (int set = 1; set < 4; ++set)
        set4 += 1 + names[set].toUtf8().size() + 4 * 4;
    QCOMPARE(buffer.data().mid(set4, 1 + 4 * 4 + 6).toHex(),
        QByteArray::fromHex("00"
                            "00000000"
                            "00000000"
                            "00000000"
                            "00000000"
                            "05")
            .append("Empty")
            .toHex());
}

void PreferencesTest::handWrittenFile()
{
    TestEnvironment env;
    const QString path = env.appFile(QStringLiteral("Tirolla.ini"));
    QVERIFY(writeFile(path, HandWritten));
    app application;
    application.LesePref();

    QCOMPARE(PrefImAppOrdner, true);
    QCOMPARE(PrefTonAusgabe, false);
    QCOMPARE(PrefAutoPlay, true);
    QCOMPARE(PrefVollbild, false);
    QCOMPARE(PrefZeigeEnde, true);
    QCOMPARE(AktSpielart, SpielartMemoryGross);
    QCOMPARE(AktSpielset, 3);
    // Names and flags are indexed by set number, so each expected list opens with an extra empty
    // or false entry for the unused index 0.
    const SetNames names = { QString(), QStringLiteral("Autos"), QStringLiteral("Bäume"), QString(),
        QStringLiteral("Tiere im Zoo"), QStringLiteral("Zahlen 1-10") };
    QCOMPARE(SetName, names);
    QCOMPARE(SetFuerRandomPlay, SetFlags({ false, false, true, true, false, true }));
    QCOMPARE(SetFuerLetter, SetFlags({ false, true, false, true, false, false }));
    QCOMPARE(SetFuerMemory, SetFlags({ false, true, false, false, true, true }));
    QCOMPARE(SetFuerKeyPress, SetFlags({ false, false, true, false, true, false }));
    QCOMPARE(SetFuerGuessNumber, SetFlags({ false, true, false, false, true, false }));
    QCOMPARE(flagsInFileOrder(), HandWrittenFlags);

    application.SchreibePref();
    // The comparisons above only cover reading; this one proves that the writer puts each value
    // back in its place. The bytes can match because the file already has full screen off.
    QCOMPARE(readFile(path).toHex(), HandWritten.toHex());
}

void PreferencesTest::everyFlagHasItsOwnPlace_data()
{
    QTest::addColumn<int>("flag"); // its index in flagsInFileOrder()
    QTest::addColumn<int>("offset");
    int flag = 0;
    for (const char *name : { "sound", "repetition", "Quit button" }) {
        // Sound and repetition are at 0 and 4. The Quit button is at 12, since offset 8 holds full
        // screen, which is not among the flags.
        QTest::addRow("%s", name) << flag << (flag < 2 ? 4 * flag : 12);
        ++flag;
    }
    qsizetype offset = 24;
    for (int n = 1; n <= SetCount; ++n) {
        // Steps over the length byte and the name. Set 1 has length 5 at offset 24, so its flags
        // start at 30; four floats later set 2's length byte is at 46 and its flags start at 53.
        // The cast keeps lengths above 127 from turning negative where char is signed.
        offset += 1 + static_cast<uchar>(HandWritten.at(offset));
        for (const char *name : { "random", "letter", "memory", "keypress" }) {
            QTest::addRow("set %d %s", n, name) << flag++ << int(offset);
            offset += 4;
        }
    }
    // The loop above ends behind set 5's flags, at 143, where the flags of the numbers game begin.
    for (int n = 1; n <= SetCount; ++n, offset += 4)
        QTest::addRow("set %d numbers", n) << flag++ << int(offset);
}

// Should change exactly its own setting when one flag of the file changes.
void PreferencesTest::everyFlagHasItsOwnPlace()
{
    QFETCH(int, flag);
    QFETCH(int, offset);
    QList<bool> expected = HandWrittenFlags;
    expected[flag] = !expected[flag];
    QByteArray changed = HandWritten;
    // For the row "set 1 random", flag 3 at offset 30, this turns 0.0 into 1.0.
    changed.replace(offset, 4, floatBytes(expected[flag] ? 1.0f : 0.0f));
    // Guards the computed offset: if it pointed at a value that already equals the new one, the
    // file would not change and the row would prove nothing.
    QVERIFY(changed != HandWritten);

    TestEnvironment env;
    QVERIFY(writeFile(env.appFile(QStringLiteral("Tirolla.ini")), changed));
    app application;
    application.LesePref();
    QCOMPARE(flagsInFileOrder(), expected);
    application.SchreibePref();
    QCOMPARE(readFile(env.appFile(QStringLiteral("Tirolla.ini"))).toHex(), changed.toHex());
}

void PreferencesTest::namesFromOlderFiles_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    // This row and the last both show Bär, from the byte e4 and from c3 a4, so the shown text
    // alone cannot tell how a name was stored.
    QTest::newRow("Windows-1252 umlaut") << QByteArray("B\xe4r") << QStringLiteral("Bär");
    // Tells Windows-1252 from Latin-1: 80 is the euro sign and 9f is Ÿ, where Latin-1 has control
    // codes. 81 is unassigned in Windows-1252 and comes through as U+0081.
    QTest::newRow("Windows-1252 only")
        << QByteArray("\x80\x9f\x81\x93x\x94") << QStringLiteral("€Ÿ\u0081“x”");
    // One broken sequence turns the whole name into Windows-1252, so the lone c3 becomes Ã and not
    // a replacement character.
    QTest::newRow("cut UTF-8 sequence") << QByteArray("A\xc3") << QStringLiteral("AÃ");
    // The bytes follow the UTF-8 pattern but encode U+D800, half of a surrogate pair, which UTF-8
    // forbids. They are therefore shown as three separate characters.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QStringLiteral("í\u00a0€");
    // The longest name a length byte allows. In UTF-8 it would need 510 bytes, so it survives
    // saving only if the original bytes are kept.
    QTest::newRow("255 bytes") << QByteArray(255, '\xe4') << QString(255, QChar(0xe4));
    QTest::newRow("UTF-8") << QByteArray("B\xc3\xa4r") << QStringLiteral("Bär");
}

// Should keep a name as its bytes until it is changed, and show bytes that
// are not UTF-8 as Windows-1252.
void PreferencesTest::namesFromOlderFiles()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    TestEnvironment env;
    QDir().mkpath(env.folders.preferencesFolder());
    const QString path = env.prefsFile(QStringLiteral("Tirolla.ini"));
    const QByteArray file = withSetName(HandWritten, 4, stored);
    QVERIFY(writeFile(path, file));

    app application;
    application.LesePref();
    QCOMPARE(SetName[4], shown);
    // Set 5's name shows that the reader was still aligned after set 4.
    QCOMPARE(SetName[5], QStringLiteral("Zahlen 1-10"));
    application.SchreibePref();
    QCOMPARE(readFile(path).toHex(), file.toHex());

    // A changed name is stored in UTF-8.
    SetName[4] = QStringLiteral("Neu ") + shown.left(100);
    // The cut to 100 characters keeps the new name within 255 bytes: the longest row gives 4 + 100
    // * 2 = 204. A longer name would be shortened on writing and would not match.
    application.SchreibePref();
    QCOMPARE(readFile(path).toHex(), withSetName(HandWritten, 4, SetName[4].toUtf8()).toHex());
}

void PreferencesTest::idsOfFailedDefaults_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    // The id is put into set 2 in each row, so the id picks the text and not the position: set 1's
    // id gives Figures there as well. Resourcen.Zoo only starts like an id and must stay as it is.
    QTest::newRow("set 1's") << QByteArray("Resourcen.Figuren") << QStringLiteral("Figures");
    QTest::newRow("set 2's") << QByteArray("Resourcen.Tierbilder") << QStringLiteral("Animals");
    QTest::newRow("an empty set's") << QByteArray("Resourcen.LeeresSet") << QStringLiteral("Empty");
    QTest::newRow("not an id") << QByteArray("Resourcen.Zoo") << QStringLiteral("Resourcen.Zoo");
}

// Should mend a file into which an earlier run wrote the id of a default
// name whose text had failed to load: shown and stored again as the text.
void PreferencesTest::idsOfFailedDefaults()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    TestEnvironment env;
    QDir().mkpath(env.folders.preferencesFolder());
    const QString path = env.prefsFile(QStringLiteral("Tirolla.ini"));
    QVERIFY(writeFile(path, withSetName(HandWritten, 2, stored)));

    app application;
    application.LesePref();
    QCOMPARE(SetName[2], shown);
    application.SchreibePref();
    // SetName is not touched between reading and saving, yet the three known ids must not come
    // back as their stored bytes. namesFromOlderFiles demands the opposite for other unchanged
    // names.
    QCOMPARE(readFile(path).toHex(), withSetName(HandWritten, 2, shown.toUtf8()).toHex());
}

// The rows fit the rule "greater than zero". A test for "not zero" would make -1.0 and NaN true,
// since NaN is unequal to zero but not greater than it.
void PreferencesTest::booleans_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1.0") << 1.0f << true;
    QTest::newRow("0.5") << 0.5f << true;
    QTest::newRow("0.0") << 0.0f << false;
    QTest::newRow("-1.0") << -1.0f << false;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << false;
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << true;
}

void PreferencesTest::booleans()
{
    QFETCH(float, stored);
    QFETCH(bool, expected);
    QBuffer buffer;
    buffer.setData(floatBytes(stored));
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(Prefs::readBool(buffer), expected);
}

// The fraction is dropped, 2.75 giving 2. A qint32 ends at 2147483647, so 3.0e9 does not fit; C++
// leaves the conversion of such a float, of NaN and of infinity undefined, so the reader has to
// catch them and return 0.
void PreferencesTest::integers_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<qint32>("expected");
    QTest::newRow("4") << 4.0f << 4;
    QTest::newRow("-1") << -1.0f << -1;
    QTest::newRow("fraction") << 2.75f << 2;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 0;
    QTest::newRow("too big") << 3.0e9f << 0;
    QTest::newRow("too small") << -3.0e9f << 0;
    QTest::newRow("infinity") << -std::numeric_limits<float>::infinity() << 0;
}

void PreferencesTest::integers()
{
    QFETCH(float, stored);
    QFETCH(qint32, expected);
    QBuffer buffer;
    buffer.setData(floatBytes(stored));
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(Prefs::readInt(buffer), expected);
}

void PreferencesTest::fullScreenAlwaysOff()
{
    TestEnvironment env;
    QByteArray bytes = DefaultFile;
    // Full screen is the third float, at bytes 8 to 11. The sound flag checked at the end, which
    // is true in this file, shows that its neighbours are still read normally.
    bytes.replace(8, 4, floatBytes(1.0f));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    app application;
    application.LesePrefDaten(buffer);
    QCOMPARE(PrefVollbild, false);
    QCOMPARE(PrefTonAusgabe, true);
}

void PreferencesTest::locationIsSticky()
{
    TestEnvironment env;
    QByteArray appBytes = DefaultFile;
    // Gives the two files different game kinds, 3 here and 1 in the preferences folder, so that
    // the value read tells which file was used.
    appBytes.replace(16, 4, floatBytes(3.0f)); // game kind 3
    QDir().mkpath(env.folders.preferencesFolder());
    QVERIFY(writeFile(env.appFile(QStringLiteral("Tirolla.ini")), appBytes));
    QVERIFY(writeFile(env.prefsFile(QStringLiteral("Tirolla.ini")), DefaultFile));

    app application;
    application.LesePref();
    QCOMPARE(PrefImAppOrdner, true);
    QCOMPARE(AktSpielart, 3);

    AktSpielart = SpielartNumbers;
    application.SchreibePref();
    // SpielartNumbers is 6, stored at bytes 16 to 19. Saving follows the place the settings were
    // read from, so the file in the preferences folder must stay as it was.
    QCOMPARE(readFile(env.appFile(QStringLiteral("Tirolla.ini"))).mid(16, 4), floatBytes(6.0f));
    QCOMPARE(readFile(env.prefsFile(QStringLiteral("Tirolla.ini"))), DefaultFile);
}

void PreferencesTest::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    // Ends two bytes into the third float: sound and repetition are complete, full screen is not.
    QTest::newRow("cut in a float") << DefaultFile.left(10);
    // 24 bytes of floats, the length byte 7 and two letters of Figures, which is why the name Fi
    // is expected below.
    QTest::newRow("cut in a name") << DefaultFile.left(27);
    // The length byte promises 255 bytes, but only three follow.
    QTest::newRow("long name past the end") << DefaultFile.left(24)
            + QByteArray("\xff"
                         "abc");
    QByteArray noise(4096, Qt::Uninitialized);
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator generator(20261216);
    for (char &c : noise)
        c = static_cast<char>(generator.bounded(256));
    QTest::newRow("noise") << noise;
}

// Should read what is there and leave zero, false and empty for what is missing.
void PreferencesTest::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    QVERIFY(writeFile(env.appFile(QStringLiteral("Tirolla.ini")), bytes));
    // Leftovers planted to prove that loading a short file replaces old values instead of letting
    // them stand.
    AktSpielset = 99;
    SetName[5] = QStringLiteral("stale");

    app application;
    application.LesePref();
    QCOMPARE(PrefImAppOrdner, true);
    QCOMPARE(PrefVollbild, false);
    // The set number fills bytes 20 to 23, so a file under 24 bytes cannot hold it. The check
    // after it exempts only the noise, which is long enough to give set 5 a name.
    if (bytes.size() < 24)
        QCOMPARE(AktSpielset, 0);
    if (bytes.size() < 100)
        QCOMPARE(SetName[5], QString());
    if (bytes.size() == 27)
        QCOMPARE(SetName[1], QStringLiteral("Fi"));
    application.SchreibePref(); // and what was read can be written again
    // 129 is the smallest complete file, with five empty names: 24 + 5 * (1 + 16) + 20.
    QVERIFY(readFile(env.appFile(QStringLiteral("Tirolla.ini"))).size() >= 129);
}

// A length byte can count to 255, so longer names lose whole characters at the end. After 254
// letters ä would end at byte 256, so it goes, and the b behind it too. Of 200 umlauts 127 stay,
// which is 254 bytes. The emoji takes four bytes, and 253 + 4 is too many.
void PreferencesTest::longNamesAreCutAtCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expectedBytes");
    QTest::newRow("255 ASCII") << QString(255, QLatin1Char('a')) << 255;
    QTest::newRow("300 ASCII") << QString(300, QLatin1Char('a')) << 255;
    QTest::newRow("ä straddles 255")
        << QString(254, QLatin1Char('a')) + QStringLiteral("äb") << 254;
    QTest::newRow("umlauts only") << QString(200, QChar(0xE4)) << 254;
    QTest::newRow("emoji straddles")
        << QString(253, QLatin1Char('a')) + QStringLiteral("\U0001F600") << 253;
}

void PreferencesTest::longNamesAreCutAtCharacters()
{
    QFETCH(QString, name);
    QFETCH(int, expectedBytes);
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    SetName[2] = name;

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Prefs::writeState(buffer);
    resetSharedState();
    buffer.seek(0);
    application.LesePrefDaten(buffer);

    QCOMPARE(SetName[2].toUtf8().size(), expectedBytes);
    // The result must be a plain beginning of the name, with no half character or replacement
    // character at the cut.
    QVERIFY(name.startsWith(SetName[2]));
    QCOMPARE(SetName[3], QStringLiteral("Empty")); // the rest of the file stays aligned
    // This flag lies behind all five names and is true by default, so it checks the alignment once
    // more near the end.
    QCOMPARE(SetFuerGuessNumber[2], true);
    QCOMPARE(buffer.pos(), buffer.size());
}

// Should keep the previous file whole when the disk refuses the new one.
void PreferencesTest::failedWriteKeepsOldFile()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    application.SchreibePref();
    const QString path = env.prefsFile(QStringLiteral("Tirolla.ini"));
    QCOMPARE(readFile(path), DefaultFile);

    // A file-size limit fails writes even for root, like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit returns an error; by default the signal would
    // end the whole test run.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    // 64 bytes are fewer than the 158 the file needs. Only the soft limit is lowered, so it can be
    // raised again afterwards.
    tight.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    AktSpielart = SpielartLetter;
    application.SchreibePref();
    // Restored before the checks, because a failed QCOMPARE leaves the function at once and the
    // limit would stay in force for the rest of the process.
    setrlimit(RLIMIT_FSIZE, &old);

    QCOMPARE(readFile(path), DefaultFile);
    // No partly written temporary file may be left beside the old one.
    QCOMPARE(QDir(env.folders.preferencesFolder()).entryList(QDir::Files),
        QStringList { "Tirolla.ini" });
}

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
