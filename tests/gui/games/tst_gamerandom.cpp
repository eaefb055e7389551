// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "PictureFiles.h"
#include "core/Shared.h"
#include "games/GameRandom.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

namespace {
// The bare file name is compared, so the expected values need no folder. A null picture gives an
// empty string, which matches no picture name.
QString shownName(const GameRandom &game)
{
    return game.AktPic.isNull() ? QString() : QFileInfo(game.AktPic.path).fileName();
}

// One picture with its own sound; sound output and repetition on.
struct DogWithSound
{
    // The body runs once the members below exist. They are built in the order of their
    // declaration, so env must stay above set, which is initialised from it.
    DogWithSound()
    {
        set.addPicture(QStringLiteral("Dog.png"));
        set.addSound(QStringLiteral("Dog.mp3"));
        set.list({ "Dog.png" });
        PrefTonAusgabe = true;
        PrefAutoPlay = true;
    }
    TestEnvironment env;
    FileSound sound;
    GameSet set { env };
};
} // namespace

// The tests script the random numbers through env.random.values, and FileSound notes the sound
// files a step tries. Colour, picture and attempts together then tell which draws a step made. The
// environment is declared before the game and so outlives it.
class GameRandomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachStepDrawsColourPictureAndSound();
    void inputRestartsTheSeries();
    void theTimerShowsTheNextPicture();
    void withoutAutoPlayOnlyInputChanges();
    void emptyListGivesColourAndSetSound();
    void badPicturesShowOnlyTheBackground_data();
    void badPicturesShowOnlyTheBackground();
};

void GameRandomTest::eachStepDrawsColourPictureAndSound()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.addPicture(QStringLiteral("Bär.png"), Qt::darkRed);
    set.addPicture(QStringLiteral("Dog.png"), Qt::darkBlue);
    set.addPicture(QStringLiteral("Cat.png"), Qt::darkGreen);
    set.addSound(QStringLiteral("Dog.mp3"));
    set.addSound(QStringLiteral("Cat.wav"));
    set.addSound(QStringLiteral("Moo.wav"));
    set.list({ "Bär.png", "Dog.png", "Cat.png" }, { "Cat.wav", "Moo.wav" });
    PrefTonAusgabe = true;

    // Each step draws its colour, a set sound if its own is missing, and
    // then the next step's picture; the opening's picture is drawn first,
    // as the window is prepared.
    env.random.values = { 0.5, 0.5, 0.99 };
    // The first 0.5 gives the fourth colour, the second picks index 1 of the three pictures (Dog),
    // and 0.99 picks index 2 (Cat) for the next step. Dog.mp3 exists, so no number goes to a set
    // sound.
    GameRandom game;
    game.openGame();
    QCOMPARE(game.AktFarbe, HintergrundFarbe4);
    QCOMPARE(shownName(game), QStringLiteral("Dog.png"));
    QCOMPARE(sound.takeTried(), QStringList { "Dog.mp3" });
    QVERIFY(game.AutoPlay.isActive());
    QVERIFY(!game.AutoPlay.isSingleShot());
    QCOMPARE(game.AutoPlay.interval(), 10000);
    QVERIFY(env.random.values.empty());

    // 0.0 gives the first colour and then picks Bär for the following step. The picture shown now
    // is Cat, drawn by the 0.99 above.
    env.random.values = { 0.0, 0.0 };
    QTest::keyClick(&game, Qt::Key_Q);
    QCOMPARE(game.AktFarbe, HintergrundFarbe1);
    QCOMPARE(shownName(game), QStringLiteral("Cat.png"));
    QCOMPARE(sound.takeTried(), (QStringList { "Cat.mp3", "Cat.wav" }));

    // Neither own sound: a random one of the set.
    env.random.values = { 0.9, 0.9, 0.5 };
    // Bär has neither sound file, so the second 0.9 picks index 1 of the two set sounds, Moo.wav,
    // and 0.5 then picks Dog for the next step.
    QTest::mouseClick(game.Bild, Qt::LeftButton);
    QCOMPARE(game.AktFarbe, HintergrundFarbe3);
    QCOMPARE(shownName(game), QStringLiteral("Bär.png"));
    QCOMPARE(sound.takeTried(), (QStringList { "Bär.mp3", "Bär.wav", "Moo.wav" }));
    QVERIFY(env.random.values.empty());

    // Sound output off: silent steps, the same draws otherwise.
    PrefTonAusgabe = false;
    env.random.values = { 0.4 };
    QTest::keyClick(&game, Qt::Key_Shift); // no key event
    // Had Shift counted as input, the step would have taken the 0.4 and changed to the second
    // colour.
    QCOMPARE(game.AktFarbe, HintergrundFarbe3);
    QTest::keyClick(&game, Qt::Key_Return);
    QCOMPARE(game.AktFarbe, HintergrundFarbe2);
    QCOMPARE(shownName(game), QStringLiteral("Dog.png"));
    // takeTried() emptied the list above, so an entry here could come from the silent step alone.
    QVERIFY(sound.tried.isEmpty());

    // The picture drawn on its colour, centred.
    const QImage shot = game.Bild->grab().toImage();
    // The probes 101 pixels to the left and 51 below hit the background only if the picture
    // reaches no more than 100 and 50 pixels from the centre on those sides.
    const QPoint centre(shot.width() / 2, shot.height() / 2);
    QCOMPARE(shot.pixelColor(centre), QColor(Qt::darkBlue));
    QCOMPARE(shot.pixelColor(centre - QPoint(101, 0)), HintergrundFarbe2);
    QCOMPARE(shot.pixelColor(centre + QPoint(0, 51)), HintergrundFarbe2);
}

// Should show at most 10 automatic pictures after the last input.
void GameRandomTest::inputRestartsTheSeries()
{
    DogWithSound fixture;
    FileSound &sound = fixture.sound;

    GameRandom game;
    game.openGame();
    // Dog.mp3 is found at the first try, so one attempt stands for one step and the length of the
    // list counts steps.
    QCOMPARE(sound.takeTried().size(), 1);
    // The action is called directly rather than waiting for the timer. 15 ticks go past the limit
    // of 10, and the last five must change nothing.
    for (int tick = 0; tick < 15; ++tick)
        game.AutoPlay_Action();
    QCOMPARE(sound.takeTried().size(), 10);
    QCOMPARE(game.AutoPlayAnzahl, 10);
    QVERIFY(game.AutoPlay.isActive());

    // Lets the running period shrink first, so that a restarted timer shows a longer remaining
    // time.
    QTest::qWait(30);
    const int before = game.AutoPlay.remainingTime();
    QTest::keyClick(&game, Qt::Key_Space);
    QCOMPARE(game.AutoPlayAnzahl, 0);
    QVERIFY(game.AutoPlay.remainingTime() > before); // a fresh period
    for (int tick = 0; tick < 15; ++tick)
        game.AutoPlay_Action();
    // The key press makes one step itself, then ten automatic ones follow.
    QCOMPARE(sound.takeTried().size(), 1 + 10);

    QTest::mouseClick(game.Bild, Qt::LeftButton);
    QCOMPARE(game.AutoPlayAnzahl, 0);
    game.AutoPlay_Action();
    QCOMPARE(game.AutoPlayAnzahl, 1);

    game.closeGame();
    QVERIFY(!game.AutoPlay.isActive());
}

// Should show the next picture by itself a full period after the last one:
// the one test that waits for the real 10 s tick.
void GameRandomTest::theTimerShowsTheNextPicture()
{
    DogWithSound fixture;
    FileSound &sound = fixture.sound;

    GameRandom game;
    // Started before the opening, which starts the timer: never late.
    QElapsedTimer shown;
    shown.start();
    game.openGame();
    QCOMPARE(sound.takeTried(), QStringList { "Dog.mp3" });
    // Queued after the opening, so the timer's step takes it for its colour.
    fixture.env.random.values = { 0.9 };
    QTRY_COMPARE_WITH_TIMEOUT(game.AutoPlayAnzahl, 1, 12000);
    // A coarse Qt timer may be up to 5 percent off, here as early as 9500 ms, which this bound
    // rejects.
    QVERIFY2(shown.elapsed() >= 9990, qPrintable(QString::number(shown.elapsed())));
    QCOMPARE(game.AktFarbe, HintergrundFarbe3);
    QCOMPARE(sound.takeTried(), QStringList { "Dog.mp3" });
    QVERIFY(game.AutoPlay.isActive());
}

void GameRandomTest::withoutAutoPlayOnlyInputChanges()
{
    TestEnvironment env;
    GameSet set(env);
    set.addPicture(QStringLiteral("Dog.png"));
    set.list({ "Dog.png" });
    PrefAutoPlay = false;
    env.random.values = { 0.0 };
    GameRandom game;
    game.openGame();
    QCOMPARE(game.AktFarbe, HintergrundFarbe1);
    // A tick that made a step would take this number. The key press below still finds it and gets
    // the fourth colour.
    env.random.values = { 0.5 };
    for (int tick = 0; tick < 3; ++tick)
        game.AutoPlay_Action();
    QCOMPARE(game.AktFarbe, HintergrundFarbe1);
    QCOMPARE(game.AutoPlayAnzahl, 0);
    QTest::keyClick(&game, Qt::Key_Left);
    QCOMPARE(game.AktFarbe, HintergrundFarbe4);
}

void GameRandomTest::emptyListGivesColourAndSetSound()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.addSound(QStringLiteral("Moo.wav"));
    // Without a picture there is no name to look for an own sound by, so the set's sound is the
    // first attempt.
    set.list({}, { "Moo.wav" });
    PrefTonAusgabe = true;
    env.random.values = { 0.4 };
    GameRandom game;
    game.openGame();
    QVERIFY(game.AktPic.isNull());
    QCOMPARE(game.AktFarbe, HintergrundFarbe2);
    QCOMPARE(sound.takeTried(), QStringList { "Moo.wav" });
    QVERIFY(showsOnly(game.Bild->grab().toImage(), HintergrundFarbe2));
}

void GameRandomTest::badPicturesShowOnlyTheBackground_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray photo = PictureFiles::jpeg(QSize(400, 300));
    QTest::newRow("empty file") << "Empty.jpg" << QByteArray();
    QTest::newRow("random bytes") << "Noise.png" << PictureFiles::randomBytes(4000);
    QTest::newRow("truncated jpeg") << "Cut.jpg" << photo.left(photo.size() / 2);
    // At four bytes a pixel the claimed size would need 3.6 GB, though the file itself carries no
    // such picture.
    QTest::newRow("oversized header")
        << "Huge.png" << PictureFiles::pngHeaderClaiming(30000, 30000);
}

void GameRandomTest::badPicturesShowOnlyTheBackground()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.add(name, bytes);
    set.list({ name });
    PrefTonAusgabe = true;
    env.random.values = { 0.0, 0.9 };
    GameRandom game;
    game.openGame();
    QVERIFY(game.AktPic.isNull());
    QVERIFY(showsOnly(game.Bild->grab().toImage(), HintergrundFarbe3));
    QCOMPARE(sound.tried.size(), 2); // its own sound is still looked for
}

// The Q_OBJECT class is defined in this source file, so its moc output must be included here,
// after the definition.
QTEST_MAIN(GameRandomTest)
#include "tst_gamerandom.moc"
