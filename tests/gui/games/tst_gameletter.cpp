// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "PictureFiles.h"
#include "app/Shared.h"
#include "games/GameLetter.h"
#include "games/Pictures.h"

#include <QFileInfo>
#include <QTest>

namespace {
QString shownName(const GameLetter &game)
{
    return game.AktPic.isNull() ? QString() : QFileInfo(game.AktPic.path).fileName();
}

// Asking: no mark, timer off. Marked: the mark, the one-shot timer armed.
void verifyState(const GameLetter &game, bool marked)
{
    QCOMPARE(game.ShowWrong, marked);
    QCOMPARE(game.ShowAnswer.isActive(), marked);
    if (marked) {
        QVERIFY(game.ShowAnswer.isSingleShot());
        QCOMPARE(game.ShowAnswer.interval(), 2000);
    }
}
} // namespace

class GameLetterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrongMarksRightMovesOn();
    void markIsDrawnOverThePicture();
    void answers_data();
    void answers();
    void emptyListEveryKeyIsWrong();
};

void GameLetterTest::wrongMarksRightMovesOn()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.addPicture(QStringLiteral("Hund.png"), Qt::darkBlue);
    set.addPicture(QStringLiteral("Katze.png"), Qt::darkRed);
    set.addSound(QStringLiteral("Hund.mp3"));
    set.addSound(QStringLiteral("Katze.wav"));
    set.list({ "Hund.png", "Katze.png" });
    PrefTonAusgabe = true;
    PrefAutoPlay = true; // no effect here

    env.random.values = { 0.0, 0.0 };
    GameLetter game;
    game.openGame();
    QCOMPARE(game.BildTaste, QStringLiteral("Hund.png"));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QCOMPARE(sound.takeTried(), QStringList { "Hund.mp3" });
    verifyState(game, false);

    // A mouse press while asking changes nothing.
    QTest::mouseClick(game.Bild, Qt::LeftButton);
    verifyState(game, false);
    QVERIFY(sound.tried.isEmpty());

    // Wrong: the mark, silently; the timer removes it.
    QTest::keyClick(&game, Qt::Key_K);
    verifyState(game, true);
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QVERIFY(sound.tried.isEmpty());
    game.ShowAnswer_Action();
    verifyState(game, false);
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));

    // Wrong twice: marked again; a mouse press removes the mark at once.
    QTest::keyClick(&game, Qt::Key_Left);
    QTest::keyClick(&game, Qt::Key_Escape);
    verifyState(game, true);
    QTest::mouseClick(game.Bild, Qt::RightButton);
    verifyState(game, false);
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));

    // Right while marked: the mark goes and the next picture comes with its sound.
    QTest::keyClick(&game, Qt::Key_X);
    env.random.values = { 0.5, 0.9 };
    QTest::keyClick(&game, Qt::Key_H);
    verifyState(game, false);
    QCOMPARE(game.BildTaste, QStringLiteral("Katze.png"));
    QCOMPARE(shownName(game), QStringLiteral("Katze.png"));
    QCOMPARE(game.AktFarbe, HintergrundFarbe4);
    QCOMPARE(sound.takeTried(), (QStringList { "Katze.mp3", "Katze.wav" }));

    // Upper case is right as well; AutoPlay plays no part.
    env.random.values = { 0.0, 0.0 };
    QTest::keyClick(&game, 'K', Qt::ShiftModifier);
    QCOMPARE(game.BildTaste, QStringLiteral("Hund.png"));

    QTest::keyClick(&game, Qt::Key_Q);
    game.closeGame();
    QVERIFY(!game.ShowAnswer.isActive());
}

// Should lay the mark, centred at 0.6 of the fitting size, over the picture.
void GameLetterTest::markIsDrawnOverThePicture()
{
    TestEnvironment env;
    GameSet set(env);
    set.add(QStringLiteral("Hund.png"), PictureFiles::png(QSize(600, 400), Qt::darkBlue));
    set.list({ "Hund.png" });
    GameLetter game;
    game.openGame();
    QTest::qWait(1);
    const QPoint centre(game.Bild->width() / 2, game.Bild->height() / 2);
    QCOMPARE(game.Bild->grab().toImage().pixelColor(centre), QColor(Qt::darkBlue));

    QTest::keyClick(&game, Qt::Key_X);
    const QImage marked = game.Bild->grab().toImage();
    const Picture &mark = BuiltInPic(QStringLiteral("BildWrong.png"));
    const QRect at = FitRect(
        game.Bild->width(), game.Bild->height(), mark.size.width(), mark.size.height(), 0.6);
    QVERIFY(at.width() <= mark.size.width());
    const QPoint middle = at.center();
    QCOMPARE(marked.pixelColor(middle),
        mark.image.pixelColor(mark.image.width() / 2, mark.image.height() / 2));
    // Where the mark is see-through, the picture shows.
    QCOMPARE(marked.pixelColor(at.left() + at.width() / 2, at.top() + at.height() / 5),
        QColor(Qt::darkBlue));

    game.ShowAnswer_Action();
    QCOMPARE(game.Bild->grab().toImage().pixelColor(centre), QColor(Qt::darkBlue));
}

void GameLetterTest::answers_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("right");
    QTest::newRow("lower-case name, upper key") << "hund.png"
                                                << "H" << true;
    QTest::newRow("digit") << "3 Katzen.png"
                           << "3" << true;
    QTest::newRow("umlaut") << QStringLiteral("Äpfel.png") << QStringLiteral("ä") << true;
    QTest::newRow("other letter") << "Hund.png"
                                  << "g" << false;
    QTest::newRow("return") << "Hund.png" << QString(QChar(13)) << false;
}

void GameLetterTest::answers()
{
    QFETCH(QString, picture);
    QFETCH(QString, key);
    QFETCH(bool, right);
    TestEnvironment env;
    GameSet set(env);
    set.addPicture(picture);
    set.list({ picture });
    GameLetter game;
    game.openGame();
    env.random.values = { 0.9 };
    game.Event_KeyDown(key);
    verifyState(game, !right);
    // A right key shows the (only) picture again on a new colour.
    QCOMPARE(game.AktFarbe, right ? HintergrundFarbe3 : HintergrundFarbe1);
}

void GameLetterTest::emptyListEveryKeyIsWrong()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.list({});
    PrefTonAusgabe = true;
    GameLetter game;
    game.openGame();
    QVERIFY(game.BildTaste.isEmpty());
    QVERIFY(game.AktPic.isNull());
    for (const char *key : { "a", "1", " " }) {
        game.Event_KeyDown(QLatin1String(key));
        verifyState(game, true);
    }
    QVERIFY(sound.tried.isEmpty());
    QVERIFY(showsOnly(game.Bild->grab().toImage().copy(0, 0, 50, 50), HintergrundFarbe1));
}

QTEST_MAIN(GameLetterTest)
#include "tst_gameletter.moc"
