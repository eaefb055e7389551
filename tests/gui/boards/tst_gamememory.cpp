// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameTestSupport.h"
#include "PictureProbe.h"
#include "core/Shared.h"
#include "games/GameMemory.h"

#include <QTest>

namespace {

QList<int> lefts(const GameMemory &game)
{
    QList<int> values;
    for (int u = 0; u < game.board.MemoryBreite; ++u)
        values.append(game.Bild[u]->x());
    return values;
}

QList<int> tops(const GameMemory &game)
{
    QList<int> values;
    for (int v = 0; v < game.board.MemoryHoehe; ++v)
        values.append(game.Bild[v * game.board.MemoryBreite]->y());
    return values;
}

void click(GameMemory &game, int card)
{
    QTest::mouseClick(game.Bild[card], Qt::LeftButton, {}, QPoint(5, 5));
}

// A small board at 1024 × 768 (cards of 215), dealt with every draw 0:
// cards 2k and 2k + 1 show picture k, the colour is HintergrundFarbe1.
struct SmallBoard
{
    explicit SmallBoard(bool pictureFiles = true)
    {
        makePictureSet(env, 6, pictureFiles);
        listSounds(env, 2);
        PrefTonAusgabe = true;
        AktSpielart = SpielartMemoryKlein;
        opened = openAt(game, QSize(1024, 768));
    }
    TestEnvironment env;
    GameMemory game;
    bool opened = false;
};

} // namespace

class GameMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boardChoice_data();
    void boardChoice();
    void tooFewPicturesLeaveAnEmptyWindow();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();
    void fullscreenLaysOutAtOnce();
    void cardFaces();
    void turnsAndTheTimer();
    void lastPairWaitsForTheNextClick();
    void undrawnPairLeavesTheTimerArmed();
    void closingStopsTheTimer();
    void dealtPicturesReadAheadAtCardSize();
};

void GameMemoryTest::boardChoice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("cards");
    QTest::newRow("big with 24") << int(SpielartMemoryGross) << 24 << 48;
    QTest::newRow("big with 23") << int(SpielartMemoryGross) << 23 << 12;
    QTest::newRow("small with 100") << int(SpielartMemoryKlein) << 100 << 12;
}

void GameMemoryTest::boardChoice()
{
    QFETCH(int, kind);
    QFETCH(int, pictures);
    QFETCH(int, cards);
    TestEnvironment env;
    makePictureSet(env, pictures, false);
    AktSpielart = kind;
    env.random.fallback = 0.4; // colour draw 1: HintergrundFarbe2
    GameMemory game;
    QVERIFY(openAt(game, QSize(1024, 768)));
    QCOMPARE(game.board.MemoryAnzahl, cards);
    for (int i = 0; i < MemoryCardSlots; ++i) {
        QCOMPARE(game.Bild[i]->isVisible(), i < cards);
        QCOMPARE(game.Bild[i]->isEnabled(), i < cards);
    }
    QCOMPARE(game.AktFarbe, HintergrundFarbe2);
    QVERIFY(!game.ShowAnswer.isActive());
    QVERIFY(env.messages.texts.isEmpty());
}

void GameMemoryTest::tooFewPicturesLeaveAnEmptyWindow()
{
    TestEnvironment env;
    makePictureSet(env, 5);
    AktSpielart = SpielartMemoryGross;
    GameMemory game;
    QVERIFY(openAt(game, QSize(1024, 768)));
    QCOMPARE(env.messages.texts,
        QStringList {
            QStringLiteral("You need at least 6 Bilder für dieses Spiel.\r\r"
                           "Please, put the sufficient number of pictures into the set.") });
    QCOMPARE(game.board.MemoryAnzahl, 0);
    // No card draws anything, and a click changes nothing that shows.
    click(game, 0);
    click(game, 1);
    for (int i : { 0, 1, 47 })
        QVERIFY(isClear(paintCanvas(game, i, game.Bild[i]->size())));
    QCOMPARE(game.CalcOffenAnzahl(), 0);
    QVERIFY(!game.ShowAnswer.isActive());
    QCOMPARE(env.messages.texts.size(), 1);
}

void GameMemoryTest::layoutFollowsTheWindow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("cardLefts");
    QTest::addColumn<QList<int>>("cardTops");
    QTest::newRow("1024x768 big") << int(SpielartMemoryGross) << QSize(1024, 768) << 109
                                  << QList<int> { 21, 146, 270, 395, 519, 644, 769, 893 }
                                  << QList<int> { 17, 141, 266, 390, 515, 639 };
    QTest::newRow("1024x768 small")
        << int(SpielartMemoryKlein) << QSize(1024, 768) << 215 << QList<int> { 35, 281, 527, 772 }
        << QList<int> { 30, 275, 521 };
    QTest::newRow("800x600 big") << int(SpielartMemoryGross) << QSize(800, 600) << 85
                                 << QList<int> { 17, 114, 211, 308, 405, 502, 600, 697 }
                                 << QList<int> { 14, 111, 208, 305, 402, 499 };
}

void GameMemoryTest::layoutFollowsTheWindow()
{
    QFETCH(int, kind);
    QFETCH(QSize, area);
    QFETCH(int, side);
    TestEnvironment env;
    makePictureSet(env, 24, false);
    AktSpielart = kind;
    GameMemory game;
    // Opened at another size, then brought to the one under test.
    QVERIFY(openAt(game, QSize(700, 500)));
    game.resize(area);
    QTRY_COMPARE(game.clientArea()->size(), area);
    QCOMPARE(game.LetztBreite, side);
    QTEST(lefts(game), "cardLefts");
    QTEST(tops(game), "cardTops");
    for (int i = 0; i < game.board.MemoryAnzahl; ++i)
        QCOMPARE(game.Bild[i]->size(), QSize(side, side));

    // A repaint without a change of the card side moves nothing.
    game.Bild[0]->move(1, 1);
    game.clientArea()->repaint();
    QCOMPARE(game.Bild[0]->pos(), QPoint(1, 1));
}

void GameMemoryTest::fullscreenLaysOutAtOnce()
{
    TestEnvironment env;
    makePictureSet(env, 24, false);
    AktSpielart = SpielartMemoryGross;
    GameMemory game;
    QVERIFY(openAt(game, QSize(800, 600)));
    QCOMPARE(game.LetztBreite, 85);

    // The menu bar comes back and takes height: the cards shrink before
    // any other event arrives.
    QCOMPARE(game._AblageFullscreen_Action(), false);
    QCOMPARE(PrefVollbild, false);
    const QSize area = game.clientArea()->size();
    QVERIFY(area.height() < 600);
    const int side = MemoryCardSide(area.width(), area.height(), 8, 6);
    QVERIFY(side < 85);
    QCOMPARE(game.LetztBreite, side);
    const QList<QRect> cards = MemoryCardRects(area.width(), area.height(), 8, 6, side);
    for (int i = 0; i < 48; ++i)
        QCOMPARE(game.Bild[i]->geometry(), cards.at(i));

    game._AblageFullscreen_Action();
    QCOMPARE(PrefVollbild, true);
    QCOMPARE(game.LetztBreite, 85);
    QCOMPARE(game.Bild[47]->pos(), QPoint(697, 499));
}

void GameMemoryTest::cardFaces()
{
    SmallBoard b;
    QVERIFY(b.opened);
    GameMemory &game = b.game;
    QCOMPARE(game.AktFarbe, HintergrundFarbe1);
    const QSize card(215, 215);

    // Face down: the back at its own size from the corner, white kept.
    const QImage back = BuiltInPic(QStringLiteral("Rueckseite.png"), false).image;
    QVERIFY(back.width() >= card.width() && back.height() >= card.height());
    QCOMPARE(back.pixelColor(0, 0), QColor(Qt::white));
    const QImage down = paintCanvas(game, 4, card);
    QCOMPARE(down, back.copy(QRect(QPoint(0, 0), card)).convertToFormat(down.format()));

    // Face up: the colour, and the 200 × 100 picture unscaled in the middle.
    click(game, 2);
    const QImage up = paintCanvas(game, 2, card);
    QCOMPARE(up.pixelColor(0, 0), HintergrundFarbe1);
    QCOMPARE(up.pixelColor(6, 57), HintergrundFarbe1);
    QCOMPARE(up.pixelColor(7, 57), pictureColour(1));
    QCOMPARE(up.pixelColor(206, 156), pictureColour(1));
    QCOMPARE(up.pixelColor(207, 157), HintergrundFarbe1);

    // Solved: framed in HintergrundFarbe4 along the card's edge.
    click(game, 3);
    const QImage solved = paintCanvas(game, 3, card);
    for (const QPoint &edge : { QPoint(0, 0), QPoint(214, 100), QPoint(100, 214), QPoint(0, 214) })
        QCOMPARE(solved.pixelColor(edge), HintergrundFarbe4);
    QCOMPARE(solved.pixelColor(1, 1), HintergrundFarbe1);
    QCOMPARE(solved.pixelColor(107, 107), pictureColour(1));

    // Cards past the board draw nothing.
    QVERIFY(isClear(paintCanvas(game, 12, card)));
}

void GameMemoryTest::turnsAndTheTimer()
{
    SmallBoard b;
    QVERIFY(b.opened);
    GameMemory &game = b.game;

    click(game, 0);
    QCOMPARE(game.CalcOffenAnzahl(), 1);
    QVERIFY(!game.ShowAnswer.isActive());

    // An unequal second card: both stay open, the 2 s turn-back is armed.
    click(game, 2);
    QCOMPARE(game.CalcOffenAnzahl(), 2);
    QVERIFY(game.ShowAnswer.isActive());
    QVERIFY(game.ShowAnswer.isSingleShot());
    QCOMPARE(game.ShowAnswer.interval(), 2000);

    // A third card first: the two close at once, it stays closed, no timer.
    click(game, 5);
    QCOMPARE(game.CalcOffenAnzahl(), 0);
    QVERIFY(!game.ShowAnswer.isActive());

    // The open card clicked again closes; the timer then fires into a board
    // with nothing open.
    click(game, 4);
    click(game, 4);
    QCOMPARE(game.CalcOffenAnzahl(), 0);
    QVERIFY(game.ShowAnswer.isActive());
    game.ShowAnswer_Action();
    QCOMPARE(game.CalcOffenAnzahl(), 0);

    // The timer turns an unequal pair back by itself.
    click(game, 0);
    click(game, 9);
    game.ShowAnswer.setInterval(1);
    game.ShowAnswer.start();
    QTRY_COMPARE(game.CalcOffenAnzahl(), 0);
    QVERIFY(!game.ShowAnswer.isActive());
    QVERIFY(b.env.sound.played.isEmpty());

    // A pair: solved, praised once, and its repaint stops the timer.
    click(game, 6);
    click(game, 7);
    QVERIFY(game.board.Geloest[6] && game.board.Geloest[7]);
    QCOMPARE(game.CalcOffenAnzahl(), 0);
    QCOMPARE(b.env.sound.played.size(), 1);
    QVERIFY(!game.ShowAnswer.isActive());

    // With sound output off a pair is silent.
    PrefTonAusgabe = false;
    click(game, 8);
    click(game, 9);
    QVERIFY(game.board.Geloest[8] && game.board.Geloest[9]);
    QCOMPARE(b.env.sound.played.size(), 1);
}

void GameMemoryTest::lastPairWaitsForTheNextClick()
{
    SmallBoard b;
    QVERIFY(b.opened);
    GameMemory &game = b.game;
    for (int pair = 0; pair < 6; ++pair) {
        click(game, 2 * pair + 1);
        click(game, 2 * pair);
    }
    QVERIFY(game.KomplettGeloest());
    QCOMPARE(b.env.sound.played.size(), 6);
    QVERIFY(!game.ShowAnswer.isActive());
    const QImage solved = paintCanvas(game, 11, QSize(215, 215));
    QCOMPARE(solved.pixelColor(0, 0), HintergrundFarbe4);
    QCOMPARE(solved.pixelColor(1, 1), HintergrundFarbe1);

    // The next click deals anew with a new colour and opens nothing.
    b.env.random.values.assign(13, 0.0); // the start and twelve steps
    b.env.random.values.push_back(0.99); // the colour: HintergrundFarbe3
    click(game, 5);
    QVERIFY(b.env.random.values.empty());
    QCOMPARE(game.AktFarbe, HintergrundFarbe3);
    QCOMPARE(game.CalcOffenAnzahl(), 0);
    for (int i = 0; i < 12; ++i)
        QVERIFY(!game.board.Geloest[i]);
    QCOMPARE(b.env.sound.played.size(), 6);
}

// A pair whose pictures cannot be read: it counts, but shows only the colour
// without a frame, and the turn-back wait stays armed.
void GameMemoryTest::undrawnPairLeavesTheTimerArmed()
{
    SmallBoard b(false);
    QVERIFY(b.opened);
    GameMemory &game = b.game;
    click(game, 0);
    click(game, 1);
    QVERIFY(game.board.Geloest[0] && game.board.Geloest[1]);
    QCOMPARE(b.env.sound.played.size(), 1);
    QVERIFY(game.ShowAnswer.isActive());
    QImage expected(215, 215, QImage::Format_ARGB32_Premultiplied);
    expected.fill(HintergrundFarbe1);
    QCOMPARE(paintCanvas(game, 0, QSize(215, 215)), expected);

    game.ShowAnswer_Action();
    QVERIFY(game.board.Geloest[0] && game.board.Geloest[1]);
    QCOMPARE(game.CalcOffenAnzahl(), 0);
}

void GameMemoryTest::closingStopsTheTimer()
{
    SmallBoard b;
    QVERIFY(b.opened);
    click(b.game, 0);
    click(b.game, 2);
    QVERIFY(b.game.ShowAnswer.isActive());
    b.game.closeGame();
    QVERIFY(!b.game.ShowAnswer.isActive());
    QVERIFY(!b.game.isVisible());
}

// Once the face-down board is on the screen, the dealt pictures are read in
// the background at card size, so turning a card reads nothing.
void GameMemoryTest::dealtPicturesReadAheadAtCardSize()
{
    PictureCache::waitForPrefetch();
    PictureCache::clear();
    TestEnvironment env;
    makePictureSet(env, 10);
    AktSpielart = SpielartMemoryKlein;
    GameMemory game;
    QVERIFY(openAt(game, QSize(1024, 768)));
    QCOMPARE(PictureCache::count(), 0);
    QTRY_COMPARE(
        [] {
            PictureCache::waitForPrefetch();
            return PictureCache::count();
        }(),
        6);
    for (int i = 0; i < game.board.MemoryAnzahl; ++i)
        LoadPic(BildPfad.at(game.board.Bilder[i]), game.Bild[i]->size());
    QCOMPARE(PictureCache::count(), 6);
    game.closeGame();
    PictureCache::clear();
}

QTEST_MAIN(GameMemoryTest)
#include "tst_gamememory.moc"
