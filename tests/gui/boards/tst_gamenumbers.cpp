// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "core/Shared.h"
#include "games/GameNumbers.h"

#include <QTest>

namespace {

// Drives the numbers game through its window with scripted random draws, so each question, answer
// and removed button is known in advance. A fixture opens the game; a test then resizes it,
// clicks, types or fires the timer handler, and reads the result back from widget geometry, widget
// visibility and the current count. The helpers here turn visibility into lists of numbers, which
// lets one comparison cover a whole row of buttons or grid of cells. Draws are used up in order,
// so a test that needs a certain next question must set the values before the action that asks for
// it.
QList<int> visibleCells(const GameNumbers &game)
{
    QList<int> cells;
    for (int i = 1; i <= NumbersCells; ++i) {
        // Visibility is taken relative to the client area, so a cell counts as shown by its own
        // state even if the window itself is hidden. Numbering starts at 1, and the list comes out
        // in ascending order.
        if (game.Bild[i]->isVisibleTo(game.clientArea()))
            cells.append(i);
    }
    return cells;
}

// A wrong answer hides its button, so this list tells which answers are still open. The tests
// compare it whole, which also catches a button that vanished or came back by mistake.
QList<int> visibleButtons(const GameNumbers &game)
{
    QList<int> buttons;
    for (int k = 1; k <= NumbersButtons; ++k) {
        if (game.RateZahl[k]->isVisibleTo(game.clientArea()))
            buttons.append(k);
    }
    return buttons;
}

// The state at the start of every question tested here: a right answer must bring hidden buttons
// back to exactly this list.
const QList<int> AllButtons { 1, 2, 3, 4, 5, 6, 7, 8, 9 };

// Ten pictures, two sounds, sound on; the first question is 5 copies of
// picture 5 in cells 1 to 5.
struct Numbers
{
    // The preferences, picture set and draws must be in place before openAt, because opening
    // already asks the first question. The first draw sets the count and the second the picture.
    // The counts seen in these tests fit 1 + int(9 × r): 0.0 gives 1, 0.5 gives 5 and 0.99 gives
    // 9.
    Numbers()
    {
        makePictureSet(env, 10);
        listSounds(env, 2);
        PrefTonAusgabe = true;
        AktSpielart = SpielartNumbers;
        env.random.values = { 0.5, 0.5, 0.0 };
        opened = openAt(game, QSize(1024, 768));
    }
    // Declared before the game so that it is built first and destroyed last; the game never
    // outlives the environment it runs in.
    TestEnvironment env;
    GameNumbers game;
    // A constructor cannot report a failed test step, so the outcome is kept here and each test
    // checks it before touching the game.
    bool opened = false;
};

} // namespace

// Each test builds its own game, so no question, hidden button or running timer carries over from
// one test or data row to the next.
class GameNumbersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void layoutKeepsStillWhileTheCellSideStays();
    void fullscreenLaysOutAtOnce_data();
    void fullscreenLaysOutAtOnce();
    void firstQuestion();
    void cellsShowThePictureWithoutBackground();
    void noPictureDrawsNothing_data();
    void noPictureDrawsNothing();
    void clickAnswers();
    void keyAnswers_data();
    void keyAnswers();
    void removeWrongUntilOnlyTheRightIsLeft();
    void closingStopsTheTimer();
};

// The button side, cell side and button top are written out as numbers, so a change in the layout
// formula shows up here even if game and formula still agree with each other.
void GameNumbersTest::layout_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("buttonTop");
    QTest::newRow("1024x768") << QSize(1024, 768) << 106 << 196 << 655;
    QTest::newRow("800x600") << QSize(800, 600) << 81 << 151 << 512;
}

void GameNumbersTest::layout()
{
    QFETCH(QSize, area);
    QFETCH(int, button);
    QFETCH(int, cell);
    QFETCH(int, buttonTop);
    Numbers n;
    QVERIFY(n.opened);
    GameNumbers &game = n.game;
    game.resize(area);
    // The resize may reach the client area only after events are processed, hence the retry. The
    // geometry checks below rely on the new size having arrived.
    QTRY_COMPARE(game.clientArea()->size(), area);
    QCOMPARE(game.LetztBildGroesse, cell);
    const NumbersLayout expected = NumbersLayoutFor(area.width(), area.height());
    for (int i = 1; i <= NumbersCells; ++i)
        QCOMPARE(game.Bild[i]->geometry(), expected.cells.at(i));
    for (int k = 1; k <= NumbersButtons; ++k) {
        // Left edges come from the layout function, while top and side come from the data row.
        // That ties the real widgets to both the formula and the fixed numbers.
        QCOMPARE(game.RateZahl[k]->geometry(),
            QRect(expected.buttons.at(k).left(), buttonTop, button, button));
        QCOMPARE(game.RateZahl[k]->font().pointSize(), button);
        QVERIFY(game.RateZahl[k]->font().bold());
        QCOMPARE(game.RateZahl[k]->text(), QString::number(k));
        // Without focus on the buttons, a click cannot take the keyboard away from the window,
        // where typed digits are answered.
        QCOMPARE(game.RateZahl[k]->focusPolicy(), Qt::NoFocus);
    }
}

// The cell side decides whether a resize moves anything: 1024x768 and 1024x900 both give 196, so
// nothing moves, while 800x600 gives 151 and places everything anew.
void GameNumbersTest::layoutKeepsStillWhileTheCellSideStays()
{
    Numbers n;
    QVERIFY(n.opened);
    GameNumbers &game = n.game;
    QCOMPARE(game.RateZahl[1]->y(), 655);

    // Taller, but the width still limits the cells: the button row stays.
    game.resize(1024, 900);
    QTRY_COMPARE(game.clientArea()->height(), 900);
    QCOMPARE(game.LetztBildGroesse, 196);
    QCOMPARE(game.RateZahl[1]->y(), 655);

    // A repaint moves nothing either.
    game.Bild[3]->move(2, 2);
    game.clientArea()->repaint();
    QCOMPARE(game.Bild[3]->pos(), QPoint(2, 2));

    // A change of the cell side lays everything out again.
    game.resize(800, 600);
    QTRY_COMPARE(game.LetztBildGroesse, 151);
    // The position fits two cells of 151 and three gaps of 7: 2 × 151 + 3 × 7 = 323. It also
    // proves that the cell moved by hand above was put back.
    QCOMPARE(game.Bild[3]->pos(), QPoint(323, 7));
    QCOMPARE(game.RateZahl[1]->y(), 512);
}

void GameNumbersTest::fullscreenLaysOutAtOnce_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sideChanges");
    // Wide: the height limits the cells, so the menu bar's height counts.
    QTest::newRow("16:9") << QSize(1600, 900) << true;
    // 4:3: the width limits the cells; the side stays, the buttons must move.
    QTest::newRow("4:3") << QSize(1024, 768) << false;
}

// Leaving full screen makes the client area lower. The checks after the action do not retry, so
// the new layout must be complete when the action returns. The 4:3 row matters most: its cell side
// stays the same, so a layout triggered by the side alone would leave the buttons too low.
void GameNumbersTest::fullscreenLaysOutAtOnce()
{
    QFETCH(QSize, size);
    QFETCH(bool, sideChanges);
    Numbers n;
    QVERIFY(n.opened);
    GameNumbers &game = n.game;
    game.resize(size);
    QTRY_COMPARE(game.clientArea()->height(), size.height());
    const NumbersLayout before = NumbersLayoutFor(size.width(), size.height());
    // Waits for the layout of the enlarged window to finish; otherwise a late resize could do the
    // work that the action is supposed to do.
    QTRY_COMPARE(game.LetztBildGroesse, before.cell);
    game._AblageFullscreen_Action();
    QCOMPARE(PrefVollbild, false);
    const QSize area = game.clientArea()->size();
    QVERIFY(area.height() < size.height());
    const NumbersLayout expected = NumbersLayoutFor(area.width(), area.height());
    // Guards the data itself: each row must really be the case it is named for, with or without a
    // change of side.
    QCOMPARE(expected.cell != before.cell, sideChanges);
    QCOMPARE(game.LetztBildGroesse, expected.cell);
    QCOMPARE(game.RateZahl[9]->geometry(), expected.buttons.at(9));
    QVERIFY(game.RateZahl[9]->geometry().bottom() < area.height());
    QCOMPARE(game.Bild[15]->geometry(), expected.cells.at(15));
}

void GameNumbersTest::firstQuestion()
{
    Numbers n;
    QVERIFY(n.opened);
    const GameNumbers &game = n.game;
    QCOMPARE(game.AktZahl, 5);
    QCOMPARE(game.AktBild, 5);
    QCOMPARE(visibleCells(game), (QList<int> { 1, 2, 3, 4, 5 }));
    QCOMPARE(visibleButtons(game), AllButtons);
    QVERIFY(game.ShowAnswer.isActive());
    // Single shot means the timer has to be started again after each removal, which lets the game
    // stop simply by not re-arming it.
    QVERIFY(game.ShowAnswer.isSingleShot());
    QCOMPARE(game.ShowAnswer.interval(), 10000);
    QVERIFY(n.env.sound.played.isEmpty());
}

void GameNumbersTest::cellsShowThePictureWithoutBackground()
{
    Numbers n;
    QVERIFY(n.opened);
    // A 200 × 100 picture fitted into a 196 cell: 196 × 98 at 0, 49.
    const QImage cell = paintCanvas(n.game, 2, QSize(196, 196));
    QCOMPARE(cell.pixelColor(98, 98), pictureColour(5));
    QCOMPARE(cell.pixelColor(0, 49), pictureColour(5));
    // The picture fills rows 49 to 146, so rows 48 and 147 are the nearest ones outside it and
    // must stay fully transparent.
    QCOMPARE(qAlpha(cell.pixel(98, 48)), 0);
    QCOMPARE(qAlpha(cell.pixel(98, 147)), 0);
}

void GameNumbersTest::noPictureDrawsNothing_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("files");
    QTest::addColumn<double>("r");
    QTest::newRow("empty list, index 0") << 0 << false << 0.3;
    QTest::newRow("empty list, index -1") << 0 << false << 0.7;
    QTest::newRow("missing file") << 3 << false << 0.3;
}

// Sets up its own environment because the fixture's set always has pictures. The draw 0.0 fixes
// one copy, and r picks the picture index named in the row.
void GameNumbersTest::noPictureDrawsNothing()
{
    QFETCH(int, pictures);
    QFETCH(bool, files);
    QFETCH(double, r);
    TestEnvironment env;
    makePictureSet(env, pictures, files);
    env.random.values = { 0.0, r };
    GameNumbers game;
    QVERIFY(openAt(game, QSize(800, 600)));
    QCOMPARE(game.AktZahl, 1);
    QCOMPARE(visibleCells(game).size(), 1);
    // The cell is looked up rather than assumed, since the draws given here fix only the count and
    // the picture.
    QVERIFY(isClear(paintCanvas(game, visibleCells(game).first(), QSize(151, 151))));
    // The game goes on: buttons and timer as usual.
    QCOMPARE(visibleButtons(game), AllButtons);
    QVERIFY(game.ShowAnswer.isActive());
}

void GameNumbersTest::clickAnswers()
{
    Numbers n;
    QVERIFY(n.opened);
    GameNumbers &game = n.game;

    // Wrong: that button goes, nothing else.
    QTest::mouseClick(game.RateZahl[3], Qt::LeftButton);
    QTest::mouseClick(game.RateZahl[9], Qt::LeftButton);
    QCOMPARE(visibleButtons(game), (QList<int> { 1, 2, 4, 5, 6, 7, 8 }));
    QCOMPARE(game.AktZahl, 5);
    QVERIFY(game.ShowAnswer.isActive());
    QVERIFY(n.env.sound.played.isEmpty());

    // Right: praise, the next question, all buttons back, the timer anew.
    n.env.random.values = { 0.0, 0.99, 0.99, 0.99 }; // sound 0, then 9 copies of picture 9
    // The new draws replace the list just before this click, because the right answer consumes
    // them at once for the praise and the next question.
    QTest::mouseClick(game.RateZahl[5], Qt::LeftButton);
    QCOMPARE(n.env.sound.played, QStringList { TonPfad[0] });
    QCOMPARE(game.AktZahl, 9);
    QCOMPARE(game.AktBild, 9);
    QCOMPARE(visibleCells(game), (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 15 }));
    QCOMPARE(visibleButtons(game), AllButtons);
    QVERIFY(game.ShowAnswer.isActive());
}

void GameNumbersTest::keyAnswers_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("buttonsAfter");
    QTest::addColumn<bool>("nextQuestion");
    QTest::newRow("zero") << "0" << AllButtons << false;
    QTest::newRow("letter") << "a" << AllButtons << false;
    QTest::newRow("space") << " " << AllButtons << false;
    QTest::newRow("wrong digit") << "3" << QList<int> { 1, 2, 4, 5, 6, 7, 8, 9 } << false;
    // The second 3 meets a button that is already gone: it must neither bring it back nor count as
    // anything else.
    QTest::newRow("wrong digit twice") << "33" << QList<int> { 1, 2, 4, 5, 6, 7, 8, 9 } << false;
    QTest::newRow("wrong digits, then the right one") << "915" << AllButtons << true;
    QTest::newRow("right digit") << "5" << AllButtons << true;
}

void GameNumbersTest::keyAnswers()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, buttonsAfter);
    QFETCH(bool, nextQuestion);
    Numbers n;
    QVERIFY(n.opened);
    GameNumbers &game = n.game;
    n.env.random.values = { 0.0, 0.0, 0.0 }; // sound, one copy of picture 0
    QTest::keyClicks(&game, keys);
    QCOMPARE(visibleButtons(game), buttonsAfter);
    // All draws are 0.0, so a next question has the count 1 and cannot be mistaken for the old
    // count of 5.
    QCOMPARE(game.AktZahl, nextQuestion ? 1 : 5);
    QCOMPARE(n.env.sound.played.size(), nextQuestion ? 1 : 0);
    QVERIFY(game.ShowAnswer.isActive());

    // A key that reaches a cell counts the same.
    if (!nextQuestion) {
        game.Bild_KeyDown(1, QStringLiteral("5"));
        QCOMPARE(game.AktZahl, 1);
        QCOMPARE(visibleButtons(game), AllButtons);
    }
}

// Each call of the timer handler removes one wrong button. It starts at the drawn number and moves
// upwards past hidden buttons and the right answer, wrapping from 9 to 1.
void GameNumbersTest::removeWrongUntilOnlyTheRightIsLeft()
{
    Numbers n;
    QVERIFY(n.opened);
    GameNumbers &game = n.game;
    QTest::mouseClick(game.RateZahl[7], Qt::LeftButton); // the child took one away

    // From 6 (r 0.6): 6 goes; from 6 again: 6 and 7 are gone, so 8; from 9:
    // 9; from 9 again: round to 1.
    n.env.random.values = { 0.6, 0.6, 0.99 };
    game.ShowAnswer_Action();
    QCOMPARE(visibleButtons(game), (QList<int> { 1, 2, 3, 4, 5, 8, 9 }));
    QVERIFY(game.ShowAnswer.isActive());
    game.ShowAnswer_Action();
    QCOMPARE(visibleButtons(game), (QList<int> { 1, 2, 3, 4, 5, 9 }));
    game.ShowAnswer_Action();
    QCOMPARE(visibleButtons(game), (QList<int> { 1, 2, 3, 4, 5 }));
    n.env.random.values = { 0.99 };
    game.ShowAnswer_Action();
    QCOMPARE(visibleButtons(game), (QList<int> { 2, 3, 4, 5 }));

    // The real timer takes the rest, then stops re-arming.
    game.ShowAnswer.setInterval(1);
    game.ShowAnswer.start();
    QTRY_COMPARE(visibleButtons(game), QList<int> { 5 });
    QTRY_VERIFY(!game.ShowAnswer.isActive());
    // A further call with only the right answer left must change nothing and must not start the
    // timer again.
    game.ShowAnswer_Action();
    QCOMPARE(visibleButtons(game), QList<int> { 5 });
    QVERIFY(!game.ShowAnswer.isActive());
    QCOMPARE(game.AktZahl, 5);
}

// A timer left running would fire into a game that is already closed.
void GameNumbersTest::closingStopsTheTimer()
{
    Numbers n;
    QVERIFY(n.opened);
    QVERIFY(n.game.ShowAnswer.isActive());
    n.game.closeGame();
    QVERIFY(!n.game.ShowAnswer.isActive());
}

QTEST_MAIN(GameNumbersTest)
#include "tst_gamenumbers.moc"
