// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "core/Shared.h"
#include "games/GameKeypress.h"

#include <QFileInfo>
#include <QTest>

namespace {
QString shownName(const GameKeypress &game)
{
    return game.AktPic.isNull() ? QString() : QFileInfo(game.AktPic.path).fileName();
}

// Two pictures with their own sounds; sound output and repetition on.
struct TwoWithSounds
{
    TwoWithSounds()
    {
        set.addPicture(QStringLiteral("Apfel.png"));
        set.addPicture(QStringLiteral("Hund.png"));
        set.addSound(QStringLiteral("Apfel.mp3"));
        set.addSound(QStringLiteral("Hund.mp3"));
        set.list({ "Apfel.png", "Hund.png" });
        PrefTonAusgabe = true;
        PrefAutoPlay = true;
    }
    TestEnvironment env;
    FileSound sound;
    GameSet set { env };
};
} // namespace

class GameKeypressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getTastenBild_data();
    void getTastenBild();
    void keysShowTheirPicture();
    void autoPlayOnlyTenTimesPerOpening();
    void theTimerRepeatsTheLastKey();
    void emptyListGivesOnlyColours();
};

void GameKeypressTest::getTastenBild_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower a, first of two") << "a"
                                           << "Apfel.png";
    QTest::newRow("upper A") << "A"
                             << "Apfel.png";
    QTest::newRow("lower-case name") << "H"
                                     << "hund.png";
    QTest::newRow("digit") << "3"
                           << "3 Katzen.png";
    QTest::newRow("umlaut, name decomposed")
        << QStringLiteral("ä") << QStringLiteral("A\u0308rmel.png");
    QTest::newRow("umlaut, upper key") << QStringLiteral("Ö") << QStringLiteral("öl.png");
    QTest::newRow("no picture") << "z" << QString();
    QTest::newRow("arrow") << QString(QChar(28)) << QString();
}

void GameKeypressTest::getTastenBild()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestEnvironment env;
    GameSet set(env);
    set.list({ "Apfel.png", "Auto.png", "hund.png", "3 Katzen.png",
        QStringLiteral("A\u0308rmel.png"), QStringLiteral("öl.png") });
    GameKeypress game;
    game.AktTaste = key;
    QCOMPARE(game.GetTastenBild(), expected.isEmpty() ? QString() : set.dir.filePath(expected));
}

void GameKeypressTest::keysShowTheirPicture()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.addPicture(QStringLiteral("Apfel.png"), Qt::darkGreen);
    set.addPicture(QStringLiteral("Auto.png"), Qt::darkRed);
    set.addPicture(QStringLiteral("Hund.png"), Qt::darkBlue);
    set.addSound(QStringLiteral("Apfel.mp3"));
    set.addSound(QStringLiteral("Hund.wav"));
    set.addSound(QStringLiteral("Moo.wav"));
    set.list({ "Apfel.png", "Auto.png", "Hund.png" }, { "Hund.wav", "Moo.wav" });
    PrefTonAusgabe = true;

    env.random.values = { 0.0 };
    GameKeypress game;
    game.openGame();
    QCOMPARE(game.AktTaste, QStringLiteral("A"));
    QCOMPARE(shownName(game), QStringLiteral("Apfel.png"));
    QCOMPARE(game.AktFarbe, HintergrundFarbe1);
    QCOMPARE(sound.takeTried(), QStringList { "Apfel.mp3" });
    QVERIFY(game.AutoPlay.isActive());
    QVERIFY(!game.AutoPlay.isSingleShot());

    env.random.values = { 0.5 };
    QTest::keyClick(&game, Qt::Key_H);
    QCOMPARE(game.AktTaste, QStringLiteral("h"));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QCOMPARE(game.AktFarbe, HintergrundFarbe4);
    QCOMPARE(sound.takeTried(), (QStringList { "Hund.mp3", "Hund.wav" }));

    // A mouse press shows the last key's picture again, on a new colour.
    env.random.values = { 0.9 };
    QTest::mouseClick(game.Bild, Qt::LeftButton);
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QCOMPARE(game.AktFarbe, HintergrundFarbe3);
    QCOMPARE(sound.takeTried(), (QStringList { "Hund.mp3", "Hund.wav" }));

    // A key without a picture: only the colour, and a random set sound.
    env.random.values = { 0.4, 0.99 };
    QTest::keyClick(&game, Qt::Key_Z);
    QVERIFY(game.AktPic.isNull());
    QCOMPARE(sound.takeTried(), QStringList { "Moo.wav" });
    QVERIFY(showsOnly(game.Bild->grab().toImage(), HintergrundFarbe2));

    // Shift+A: the first A picture, never the second.
    QTest::keyClick(&game, 'A', Qt::ShiftModifier);
    QCOMPARE(shownName(game), QStringLiteral("Apfel.png"));

    // A listed picture that cannot be opened shows nothing.
    QFile::remove(set.dir.filePath(QStringLiteral("Hund.png")));
    QTest::keyClick(&game, Qt::Key_H);
    QVERIFY(game.AktPic.isNull());
}

// Should repeat at most 10 times while the window is open, whatever the keys.
void GameKeypressTest::autoPlayOnlyTenTimesPerOpening()
{
    TwoWithSounds fixture;
    FileSound &sound = fixture.sound;

    GameKeypress game;
    game.openGame();
    for (int tick = 0; tick < 4; ++tick)
        game.AutoPlay_Action();
    QTest::keyClick(&game, Qt::Key_A);
    QCOMPARE(game.AutoPlayAnzahl, 4);
    QTest::mouseClick(game.Bild, Qt::LeftButton);
    QCOMPARE(game.AutoPlayAnzahl, 4);
    for (int tick = 0; tick < 10; ++tick)
        game.AutoPlay_Action();
    QCOMPARE(game.AutoPlayAnzahl, 10);
    // opening, 4 ticks, key, mouse, 6 more ticks
    QCOMPARE(sound.takeTried().size(), 1 + 4 + 1 + 1 + 6);
    QVERIFY(game.AutoPlay.isActive());
    game.closeGame();
    QVERIFY(!game.AutoPlay.isActive());

    // A new window starts counting afresh.
    GameKeypress again;
    again.openGame();
    QCOMPARE(again.AutoPlayAnzahl, 0);
}

// Should let the timer itself repeat the last key's picture. The 10 s period
// is checked, then shortened, so that the ten ticks come within the test.
void GameKeypressTest::theTimerRepeatsTheLastKey()
{
    TwoWithSounds fixture;
    FileSound &sound = fixture.sound;

    GameKeypress game;
    game.openGame();
    QTest::keyClick(&game, Qt::Key_H);
    sound.takeTried();
    QCOMPARE(game.AutoPlay.interval(), 10000);
    QVERIFY(!game.AutoPlay.isSingleShot());
    game.AutoPlay.setInterval(5);
    QTRY_COMPARE(game.AutoPlayAnzahl, 10);
    QTest::qWait(50); // ticks past the tenth change nothing
    QCOMPARE(game.AutoPlayAnzahl, 10);
    QCOMPARE(sound.takeTried(), QStringList(10, QStringLiteral("Hund.mp3")));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QVERIFY(game.AutoPlay.isActive());
}

void GameKeypressTest::emptyListGivesOnlyColours()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.addSound(QStringLiteral("Yay.wav"));
    set.list({}, { "Yay.wav" });
    PrefTonAusgabe = true;
    env.random.values = { 0.0, 0.0, 0.9, 0.0 };
    GameKeypress game;
    game.openGame();
    QCOMPARE(game.AktFarbe, HintergrundFarbe1);
    // No picture, so no own sound: the set's sound plays at every step.
    QCOMPARE(sound.takeTried(), QStringList { "Yay.wav" });
    QTest::keyClick(&game, Qt::Key_A);
    QCOMPARE(game.AktFarbe, HintergrundFarbe3);
    QVERIFY(game.AktPic.isNull());
    QCOMPARE(sound.takeTried(), QStringList { "Yay.wav" });
}

QTEST_MAIN(GameKeypressTest)
#include "tst_gamekeypress.moc"
