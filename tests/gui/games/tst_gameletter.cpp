// SPDX-License-Identifier: GPL-3.0-or-later
#include "Checks.h"
#include "GameTestSupport.h"
#include "PictureFiles.h"
#include "core/Shared.h"
#include "games/GameLetter.h"
#include "pictures/Pictures.h"

#include <QElapsedTimer>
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
    void markStaysTwoSecondsAfterTheLastWrongKey();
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

    // The picture (drawn as the window is prepared), the colour, then the
    // next picture (drawn one step ahead).
    env.random.values = { 0.0, 0.0, 0.9 };
    GameLetter game;
    game.openGame();
    QCOMPARE(game.BildTaste, QStringLiteral("Hund.png"));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QCOMPARE(sound.takeTried(), QStringList { "Hund.mp3" });
    CHECK_CALL(verifyState(game, false));

    // A mouse press while asking changes nothing.
    QTest::mouseClick(game.Bild, Qt::LeftButton);
    CHECK_CALL(verifyState(game, false));
    QVERIFY(sound.tried.isEmpty());

    // Wrong: the mark, silently; the timer removes it.
    QTest::keyClick(&game, Qt::Key_K);
    CHECK_CALL(verifyState(game, true));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
    QVERIFY(sound.tried.isEmpty());
    game.ShowAnswer_Action();
    CHECK_CALL(verifyState(game, false));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));

    // Wrong twice: marked again; a mouse press removes the mark at once.
    QTest::keyClick(&game, Qt::Key_Left);
    QTest::keyClick(&game, Qt::Key_Escape);
    CHECK_CALL(verifyState(game, true));
    QTest::mouseClick(game.Bild, Qt::RightButton);
    CHECK_CALL(verifyState(game, false));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));

    // Right while marked: the mark goes and the next picture comes with its sound.
    QTest::keyClick(&game, Qt::Key_X);
    env.random.values = { 0.5, 0.0 };
    QTest::keyClick(&game, Qt::Key_H);
    CHECK_CALL(verifyState(game, false));
    QCOMPARE(game.BildTaste, QStringLiteral("Katze.png"));
    QCOMPARE(shownName(game), QStringLiteral("Katze.png"));
    QCOMPARE(game.AktFarbe, HintergrundFarbe4);
    QCOMPARE(sound.takeTried(), (QStringList { "Katze.mp3", "Katze.wav" }));

    // Upper case is right as well; AutoPlay plays no part.
    env.random.values = { 0.0 };
    QTest::keyClick(&game, 'K', Qt::ShiftModifier);
    QCOMPARE(game.BildTaste, QStringLiteral("Hund.png"));

    QTest::keyClick(&game, Qt::Key_Q);
    game.closeGame();
    QVERIFY(!game.ShowAnswer.isActive());
}

// Should lay the mark, centred at 0.6 of the fitting size, over the picture.
// The screen (640 × 480) makes the canvas small enough that the factor, not
// the mark's own size, decides how big it is drawn.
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
    const QImage plain = game.Bild->grab().toImage();
    QCOMPARE(plain.pixelColor(centre), QColor(Qt::darkBlue));

    QTest::keyClick(&game, Qt::Key_X);
    const QImage marked = game.Bild->grab().toImage();
    const Picture mark = BuiltInPic(QStringLiteral("BildWrong.png"));
    const QRect at = FitRect(
        game.Bild->width(), game.Bild->height(), mark.size.width(), mark.size.height(), 0.6);
    QVERIFY(at.width() < mark.size.width() * 9 / 10);
    // The cross's red at its middle (drawn scaled, so not to the last bit).
    const QColor middle = marked.pixelColor(at.center());
    QVERIFY(middle.red() > 200 && middle.green() < 120 && middle.blue() < 120);

    // The mark's ink (its ring reaches almost to the edge of its square)
    // fills that rectangle and no more.
    QRect ink;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) != plain.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(at.adjusted(-1, -1, 1, 1).contains(ink),
        qPrintable(QStringLiteral("%1 %2 %3 %4")
                       .arg(ink.x())
                       .arg(ink.y())
                       .arg(ink.width())
                       .arg(ink.height())));
    QVERIFY(ink.width() >= at.width() * 94 / 100);
    QVERIFY(qAbs(ink.center().x() - at.center().x()) <= 1);
    // Where the mark is see-through, the picture shows.
    QCOMPARE(marked.pixelColor(at.left() + at.width() / 2, at.top() + at.height() / 5),
        QColor(Qt::darkBlue));

    game.ShowAnswer_Action();
    QCOMPARE(game.Bild->grab().toImage().pixelColor(centre), QColor(Qt::darkBlue));
}

// Should take the mark away by the timer, 2 s after the last of three wrong
// keys 1 s apart; in real time, so only lower bounds are checked.
void GameLetterTest::markStaysTwoSecondsAfterTheLastWrongKey()
{
    TestEnvironment env;
    GameSet set(env);
    set.add(QStringLiteral("Hund.png"), PictureFiles::png(QSize(200, 200), Qt::darkBlue));
    set.list({ "Hund.png" });
    GameLetter game;
    game.openGame();
    const QPoint centre(game.Bild->width() / 2, game.Bild->height() / 2);
    QElapsedTimer sinceKey;
    for (const auto key : { Qt::Key_X, Qt::Key_Y, Qt::Key_Z }) {
        if (sinceKey.isValid())
            QTest::qWait(1000);
        CHECK_CALL(verifyState(game, sinceKey.isValid()));
        QTest::keyClick(&game, key);
        sinceKey.start();
    }
    CHECK_CALL(verifyState(game, true));
    QVERIFY(game.Bild->grab().toImage().pixelColor(centre) != QColor(Qt::darkBlue));

    QTRY_VERIFY_WITH_TIMEOUT(!game.ShowWrong, 4000);
    QVERIFY2(sinceKey.elapsed() >= 1990, qPrintable(QString::number(sinceKey.elapsed())));
    CHECK_CALL(verifyState(game, false));
    QCOMPARE(shownName(game), QStringLiteral("Hund.png"));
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
    CHECK_CALL(verifyState(game, !right));
    // A right key shows the (only) picture again on a new colour.
    QCOMPARE(game.AktFarbe, right ? HintergrundFarbe3 : HintergrundFarbe1);
}

void GameLetterTest::emptyListEveryKeyIsWrong()
{
    TestEnvironment env;
    FileSound sound;
    GameSet set(env);
    set.addSound(QStringLiteral("Yay.wav"));
    set.list({}, { "Yay.wav" });
    PrefTonAusgabe = true;
    GameLetter game;
    game.openGame();
    QVERIFY(game.BildTaste.isEmpty());
    QVERIFY(game.AktPic.isNull());
    // The opening's display step has no own sound to find: the set's plays.
    QCOMPARE(sound.takeTried(), QStringList { "Yay.wav" });
    for (const char *key : { "a", "1", " " }) {
        game.Event_KeyDown(QLatin1String(key));
        CHECK_CALL(verifyState(game, true));
    }
    // Wrong keys are silent.
    QVERIFY(sound.takeTried().isEmpty());
    QVERIFY(showsOnly(game.Bild->grab().toImage().copy(0, 0, 50, 50), HintergrundFarbe1));
}

QTEST_MAIN(GameLetterTest)
#include "tst_gameletter.moc"
