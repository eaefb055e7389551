// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/Shared.h"
#include "games/MemoryBoard.h"

#include <QTest>

#include <map>

namespace {

// Relies on cards being listed row by row. The lefts come from the first row, the tops from the
// first card of each row: with 4 columns and 12 cards those are cards 0, 4 and 8.
QList<int> column(const QList<QRect> &cards, int columns, bool lefts)
{
    QList<int> values;
    if (lefts) {
        for (int u = 0; u < columns; ++u)
            values.append(cards.at(u).left());
    } else {
        for (int i = 0; i < cards.size(); i += columns)
            values.append(cards.at(i).top());
    }
    return values;
}

// Bilder has room for a bigger board, so only the first MemoryAnzahl entries belong to the present
// deal.
QList<int> dealt(const MemoryBoard &board)
{
    return QList<int>(board.Bilder.begin(), board.Bilder.begin() + board.MemoryAnzahl);
}

// A small board dealt as 0 0 1 1 2 2 ... 5 5.
MemoryBoard orderedSmallBoard()
{
    MemoryBoard board;
    // Six pictures are just enough for the small board, which sets MemoryAnzahl to 12. The
    // pictures are then written by hand, so no random deal is involved.
    board.ChooseBoard(SpielartMemoryKlein, 6);
    for (int i = 0; i < 12; ++i)
        board.Bilder[i] = i / 2;
    return board;
}

// Looks through all the slots and not only the board's cards, so a mark set beyond card 11 shows
// up in a comparison too. The result is in ascending order, whatever order the marks were set in.
QList<int> marked(const std::array<bool, MemoryCardSlots> &marks)
{
    QList<int> cards;
    for (int i = 0; i < MemoryCardSlots; ++i) {
        if (marks[i])
            cards.append(i);
    }
    return cards;
}

// Keeps the order and the repeats of the steps, so comparing the text checks the exact sequence.
// TimerOff, ArmTimer and a repaint of card 5 become "off arm r5".
QString describe(const MemorySteps &steps)
{
    QStringList words;
    for (const MemoryStep &step : steps) {
        switch (step.kind) {
        case MemoryStep::TimerOff:
            words << QStringLiteral("off");
            break;
        case MemoryStep::ArmTimer:
            words << QStringLiteral("arm");
            break;
        case MemoryStep::RepaintCard:
            words << QStringLiteral("r%1").arg(step.card);
            break;
        case MemoryStep::RepaintAll:
            words << QStringLiteral("all");
            break;
        case MemoryStep::Praise:
            words << QStringLiteral("praise");
            break;
        case MemoryStep::NewColour:
            words << QStringLiteral("colour");
            break;
        case MemoryStep::FrameEndsWait:
            words << QStringLiteral("frame%1").arg(step.card);
            break;
        }
    }
    return words.join(QLatin1Char(' '));
}

// Whether each of the board's pictures lies on exactly two cards and the
// pictures are consecutive.
bool isPairedDeal(const MemoryBoard &board, int anzahlBild)
{
    // The map sorts by picture, which lets the loop below find gaps by simply counting upwards
    // from the smallest one. The board must hold cards, since the first key is read.
    std::map<int, int> counts;
    for (int p : dealt(board))
        ++counts[p];
    if (int(counts.size()) != board.MemoryAnzahl / 2)
        return false;
    const int first = counts.begin()->first;
    // The whole run of pictures must fit in the list. For 12 cards and 10 pictures the highest
    // possible start is 4, as 4 + 6 = 10; a start of 5 would need a picture 10 that does not
    // exist.
    if (first < 0 || first + board.MemoryAnzahl / 2 > anzahlBild)
        return false;
    int expected = first;
    // A gap in the run makes picture differ from expected, and a picture on one, three or more
    // cards fails on its count.
    for (const auto &[picture, count] : counts) {
        if (picture != expected++ || count != 2)
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs each test once for every row of the function with the same name and _data at its
// end. The tests build their boards locally, so no marks or pictures pass from one row to another.
class MemoryBoardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void boardChoice_data();
    void boardChoice();
    void scriptedDeal_data();
    void scriptedDeal();
    void everyDealPairsEveryPicture_data();
    void everyDealPairsEveryPicture();
    void aDealClearsTheMarks();
    void turns_data();
    void turns();
    void turnBackClosesTheOpenCards_data();
    void turnBackClosesTheOpenCards();
    void counting_data();
    void counting();
    void emptyBoard();
};

void MemoryBoardTest::layout_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<QList<int>>("tops");
    // The steps between the lefts change between 124 and 125 pixels (21, 146, 270), so adding one
    // whole-number step per card would drift away from these values. The margins come to 21 on the
    // left and 1024 - 893 - 109 = 22 on the right.
    QTest::newRow("1024x768 big") << QSize(1024, 768) << 8 << 6 << 109
                                  << QList<int> { 21, 146, 270, 395, 519, 644, 769, 893 }
                                  << QList<int> { 17, 141, 266, 390, 515, 639 };
    QTest::newRow("1024x768 small")
        << QSize(1024, 768) << 4 << 3 << 215 << QList<int> { 35, 281, 527, 772 }
        << QList<int> { 30, 275, 521 };
    QTest::newRow("800x600 big") << QSize(800, 600) << 8 << 6 << 85
                                 << QList<int> { 17, 114, 211, 308, 405, 502, 600, 697 }
                                 << QList<int> { 14, 111, 208, 305, 402, 499 };
    // Limited by the width: the board is centred from top to bottom.
    QTest::newRow("narrow 500x800 small")
        << QSize(500, 800) << 4 << 3 << 106 << QList<int> { 15, 136, 257, 378 }
        << QList<int> { 226, 347, 468 };
}

void MemoryBoardTest::layout()
{
    QFETCH(QSize, area);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, side);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, tops);
    // The side is checked before it is handed to MemoryCardRects, so a failure further down
    // concerns the placing of the cards and not their size.
    QCOMPARE(MemoryCardSide(area.width(), area.height(), columns, rows), side);
    const QList<QRect> cards = MemoryCardRects(area.width(), area.height(), columns, rows, side);
    // A failed QCOMPARE leaves the function, so column() and the loop below can index the cards
    // without running past the end.
    QCOMPARE(cards.size(), columns * rows);
    QCOMPARE(column(cards, columns, true), lefts);
    QCOMPARE(column(cards, columns, false), tops);
    for (int i = 0; i < cards.size(); ++i) {
        QCOMPARE(cards.at(i).size(), QSize(side, side));
        // Row by row: card i in row i ÷ columns, column i mod columns.
        QCOMPARE(cards.at(i).left(), lefts.at(i % columns));
        QCOMPARE(cards.at(i).top(), tops.at(i / columns));
    }
}

// A board needs one picture for each pair: 48 / 2 = 24 for the big one and 12 / 2 = 6 for the
// small one. The rows sit on both sides of these limits.
void MemoryBoardTest::boardChoice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cards");
    QTest::newRow("big with 24") << int(SpielartMemoryGross) << 24 << true << 8 << 6 << 48;
    QTest::newRow("big with 255") << int(SpielartMemoryGross) << 255 << true << 8 << 6 << 48;
    // Too few pictures for the big board is no refusal: the small one is taken instead, and the
    // result is still true.
    QTest::newRow("big with 23: small") << int(SpielartMemoryGross) << 23 << true << 4 << 3 << 12;
    QTest::newRow("small with 100") << int(SpielartMemoryKlein) << 100 << true << 4 << 3 << 12;
    QTest::newRow("small with 6") << int(SpielartMemoryKlein) << 6 << true << 4 << 3 << 12;
    // Below six pictures neither board can be filled. ChooseBoard returns false and the new board
    // keeps zero columns, rows and cards.
    QTest::newRow("small with 5") << int(SpielartMemoryKlein) << 5 << false << 0 << 0 << 0;
    QTest::newRow("big with 5") << int(SpielartMemoryGross) << 5 << false << 0 << 0 << 0;
    QTest::newRow("big with none") << int(SpielartMemoryGross) << 0 << false << 0 << 0 << 0;
}

void MemoryBoardTest::boardChoice()
{
    QFETCH(int, kind);
    QFETCH(int, pictures);
    QFETCH(bool, chosen);
    MemoryBoard board;
    QCOMPARE(board.ChooseBoard(kind, pictures), chosen);
    QTEST(board.MemoryBreite, "columns");
    QTEST(board.MemoryHoehe, "rows");
    QTEST(board.MemoryAnzahl, "cards");
}

void MemoryBoardTest::scriptedDeal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<int>>("expected");

    // Steps of k twelfths of 12 cards: 0 0 5 12 11 4 9 1 2 5 1 3 (a zero
    // step, a full-circle step, slides past taken cards and over the end).
    QList<double> steps;
    // Each step counts from the card filled last and slides on to a free one. Steps 0 and 0 fill
    // cards 0 and 1, 5 leads to card 6, 12 comes round to 6 again and slides to 7, and 11 lands on
    // 6 and slides to 8. The pictures are placed in pairs, so cards 6 and 7 get the second
    // picture.
    for (int k : { 0, 0, 5, 12, 11, 4, 9, 1, 2, 5, 1, 3 })
        steps.append(k / 12.0);
    // With six pictures for six pairs there is only one possible start, so the 0.7 must have no
    // effect on the pictures, yet it is still drawn.
    QTest::newRow("six pictures, start 0")
        << int(SpielartMemoryKlein) << 6 << (QList<double> { 0.7 } + steps)
        << QList<int> { 0, 0, 2, 3, 5, 4, 1, 1, 2, 5, 4, 3 };
    // Ten pictures: starts 0..4, r = 0.5 gives 2.
    QTest::newRow("ten pictures, start 2")
        << int(SpielartMemoryKlein) << 10 << (QList<double> { 0.5 } + steps)
        << QList<int> { 2, 2, 4, 5, 7, 6, 3, 3, 4, 7, 6, 5 };
    // The draw 0.99 gives start 4, and pictures 4 to 9 use the list up to its last index. The
    // cards are filled in the same order as in the rows above, with each picture number 4 higher
    // than for start 0.
    QTest::newRow("the last start")
        << int(SpielartMemoryKlein) << 10 << (QList<double> { 0.99 } + steps)
        << QList<int> { 4, 4, 6, 7, 9, 8, 5, 5, 6, 9, 8, 7 };
    // Big board, every step 0: each copy goes to the next free card.
    QList<int> inOrder;
    for (int i = 0; i < 48; ++i)
        inOrder.append(i / 2);
    // Only the start is scripted. The 48 steps are drawn after the values have run out, and the
    // expected order needs them to act as zero steps.
    QTest::newRow("big board, zero steps")
        << int(SpielartMemoryGross) << 24 << QList<double> { 0.3 } << inOrder;
}

void MemoryBoardTest::scriptedDeal()
{
    QFETCH(int, kind);
    QFETCH(int, pictures);
    QFETCH(QList<double>, draws);
    QFETCH(QList<int>, expected);
    ScriptedRandom random;
    random.values.assign(draws.begin(), draws.end());
    MemoryBoard board;
    QVERIFY(board.ChooseBoard(kind, pictures));
    board.SetzeBilder(pictures, random);
    QCOMPARE(dealt(board), expected);
    // One draw for the start, one for each card.
    QVERIFY(random.values.empty());
}

// For both boards there is a row with exactly the pictures needed, one with a few more and one
// with 255, so the start is tried with no choice, little choice and much choice.
void MemoryBoardTest::everyDealPairsEveryPicture_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pictures");
    QTest::newRow("small, 6") << int(SpielartMemoryKlein) << 6;
    QTest::newRow("small, 7") << int(SpielartMemoryKlein) << 7;
    QTest::newRow("small, 255") << int(SpielartMemoryKlein) << 255;
    QTest::newRow("big, 24") << int(SpielartMemoryGross) << 24;
    QTest::newRow("big, 30") << int(SpielartMemoryGross) << 30;
    QTest::newRow("big, 255") << int(SpielartMemoryGross) << 255;
}

void MemoryBoardTest::everyDealPairsEveryPicture()
{
    QFETCH(int, kind);
    QFETCH(int, pictures);
    MemoryBoard board;
    QVERIFY(board.ChooseBoard(kind, pictures));
    QSet<int> starts;
    // One board is dealt 400 times, so a deal must also replace what the one before it left. The
    // fixed seeds make a failure repeatable, and the message names the seed.
    for (quint32 seed = 1; seed <= 400; ++seed) {
        SeededRandom random(seed);
        board.SetzeBilder(pictures, random);
        QVERIFY2(isPairedDeal(board, pictures), qPrintable(QStringLiteral("seed %1").arg(seed)));
        // The deal has just been found to be a run of consecutive pictures, so its smallest
        // picture is the start that was drawn.
        starts.insert(
            *std::min_element(board.Bilder.begin(), board.Bilder.begin() + board.MemoryAnzahl));
    }
    // With exactly as many pictures as pairs, every deal uses all of them.
    if (pictures == board.MemoryAnzahl / 2)
        QCOMPARE(starts, QSet<int> { 0 });
    else
        QVERIFY(starts.size() > 1);
}

void MemoryBoardTest::aDealClearsTheMarks()
{
    ScriptedRandom random;
    MemoryBoard board = orderedSmallBoard();
    board.Offen[3] = true;
    // Fills the slots beyond the board as well, but only the 12 cards of the board are checked
    // after the deal.
    board.Geloest.fill(true);
    board.SetzeBilder(6, random);
    QCOMPARE(board.CalcOffenAnzahl(), 0);
    for (int i = 0; i < 12; ++i)
        QVERIFY(!board.Geloest[i]);
    QVERIFY(isPairedDeal(board, 6));
}

void MemoryBoardTest::turns_data()
{
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QList<int>>("solved");
    QTest::addColumn<int>("click");
    QTest::addColumn<QList<int>>("openAfter");
    QTest::addColumn<QList<int>>("solvedAfter");
    QTest::addColumn<QString>("steps");

    const QList<int> none;
    QList<int> all;
    for (int i = 0; i < 12; ++i)
        all.append(i);
    // Cards 0 to 9 are five solved pairs, which leaves 10 and 11 as the last one.
    const QList<int> allButLast = all.mid(0, 10);

    // Cards 2k and 2k + 1 show picture k.
    QTest::newRow("ready: the card opens")
        << none << none << 3 << QList<int> { 3 } << none << "off r3";
    // The open card has the same picture as the clicked one because it is the same card. It must
    // close and not count as a pair with itself, so solvedAfter stays empty.
    QTest::newRow("one open: clicked again, it closes")
        << QList<int> { 3 } << none << 3 << none << none << "off arm r3 r3";
    // Both cards show picture 1 (2 / 2 and 3 / 2). They lose their open marks and become solved in
    // the same click, with the praise between the first card's frame and the second's.
    QTest::newRow("one open: the partner, a pair")
        << QList<int> { 2 } << none << 3 << none << QList<int> { 2, 3 }
        << "off arm r2 frame2 praise r3 frame3 r3 frame3";
    // The steps name the card that was open first, here 7, even though its number is higher. Going
    // through the cards by number would give the wrong order.
    QTest::newRow("one open: the partner below it")
        << QList<int> { 7 } << none << 6 << none << QList<int> { 6, 7 }
        << "off arm r7 frame7 praise r6 frame6 r6 frame6";
    // Pictures 1 and 2 differ, so both cards stay open with the timer armed. Card 2 already shows
    // its picture and is not repainted.
    QTest::newRow("one open: another picture opens")
        << QList<int> { 2 } << none << 5 << QList<int> { 2, 5 } << none << "off arm r5";
    // The third click is used up by closing the two cards. Card 8 is repainted but stays closed,
    // and the timer is not armed again.
    QTest::newRow("two open: both close, the third stays closed")
        << QList<int> { 2, 5 } << none << 8 << none << none << "off r2 r5 r8";
    QTest::newRow("two open: one of them clicked")
        << QList<int> { 2, 5 } << none << 5 << none << none << "off r2 r5 r5";
    // Completing the board must not deal at once: there is no "colour" or "all" here. That waits
    // for the next click, as in the row below.
    QTest::newRow("last pair found: no new deal yet")
        << QList<int> { 10 } << allButLast << 11 << none << all
        << "off arm r10 frame10 praise r11 frame11 r11 frame11";
    QTest::newRow("finished: a new deal, no card opens")
        << none << all << 4 << none << none << "off colour all r4";
    // Open and solved are separate marks: card 0 gains the first and keeps the second.
    QTest::newRow("solved card while none open: counts as open")
        << none << QList<int> { 0, 1 } << 0 << QList<int> { 0 } << QList<int> { 0, 1 }
        << "off r0 frame0";
    QTest::newRow("solved card, then its partner: a pair again")
        << QList<int> { 0 } << QList<int> { 0, 1 } << 1 << none << QList<int> { 0, 1 }
        << "off arm r0 frame0 praise r1 frame1 r1 frame1";
    QTest::newRow("solved card, then another: two open")
        << QList<int> { 0 } << QList<int> { 0, 1 } << 4 << QList<int> { 0, 4 }
        << QList<int> { 0, 1 } << "off arm r4";
    // Closing cards 0 and 2 leaves a finished board with none open, so the same click goes on to
    // deal. The repaints of the closed cards come before the new colour.
    QTest::newRow("two solved open on a finished board: closing deals anew")
        << QList<int> { 0, 2 } << all << 5 << none << none << "off r0 r2 colour all r5";
}

void MemoryBoardTest::turns()
{
    QFETCH(QList<int>, open);
    QFETCH(QList<int>, solved);
    QFETCH(int, click);
    QFETCH(QList<int>, openAfter);
    QFETCH(QList<int>, solvedAfter);
    QFETCH(QString, steps);
    ScriptedRandom random;
    MemoryBoard board = orderedSmallBoard();
    for (int i : open)
        board.Offen[i] = true;
    for (int i : solved)
        board.Geloest[i] = true;

    // TesteBild changes the board as well as returning the steps, so it has to run before the
    // marks are compared.
    QCOMPARE(describe(board.TesteBild(click, 6, random)), steps);
    QCOMPARE(marked(board.Offen), openAfter);
    QCOMPARE(marked(board.Geloest), solvedAfter);
    // A new deal is random, so only its pairing can be checked. After any other click the pictures
    // must be exactly those of the ordered board.
    if (steps.contains(QStringLiteral("colour")))
        QVERIFY(isPairedDeal(board, 6));
    else
        QCOMPARE(dealt(board), dealt(orderedSmallBoard()));
}

void MemoryBoardTest::turnBackClosesTheOpenCards_data()
{
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QList<int>>("openAfter");
    QTest::newRow("two open") << QList<int> { 4, 9 } << QList<int> {};
    QTest::newRow("none open") << QList<int> {} << QList<int> {};
}

void MemoryBoardTest::turnBackClosesTheOpenCards()
{
    QFETCH(QList<int>, open);
    MemoryBoard board = orderedSmallBoard();
    // A solved pair is set up so that a TurnBack that also cleared solved marks would be noticed.
    board.Geloest[0] = board.Geloest[1] = true;
    for (int i : open)
        board.Offen[i] = true;
    board.TurnBack();
    QTEST(marked(board.Offen), "openAfter");
    QCOMPARE(marked(board.Geloest), (QList<int> { 0, 1 }));
}

// With no card open lowestOpen is 0, which is also a card number, so the value means something
// only together with openCount.
void MemoryBoardTest::counting_data()
{
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QList<int>>("solved");
    QTest::addColumn<int>("openCount");
    QTest::addColumn<int>("lowestOpen");
    QTest::addColumn<bool>("finished");
    QList<int> all;
    for (int i = 0; i < 12; ++i)
        all.append(i);
    QTest::newRow("fresh") << QList<int> {} << QList<int> {} << 0 << 0 << false;
    // The cards are given as 9, 4 and the answer is 4: the lowest number counts, not the order of
    // opening.
    QTest::newRow("two open") << QList<int> { 9, 4 } << QList<int> {} << 2 << 4 << false;
    // mid(1) leaves out card 0 alone, and one unsolved card is enough to keep the board
    // unfinished.
    QTest::newRow("one solved missing") << QList<int> {} << all.mid(1) << 0 << 0 << false;
    QTest::newRow("all solved") << QList<int> { 11 } << all << 1 << 11 << true;
    // Marks beyond the board do not count.
    QTest::newRow("marks beyond the board")
        << QList<int> { 12, 40 } << QList<int> { 20 } << 0 << 0 << false;
}

void MemoryBoardTest::counting()
{
    QFETCH(QList<int>, open);
    QFETCH(QList<int>, solved);
    MemoryBoard board = orderedSmallBoard();
    for (int i : open)
        board.Offen[i] = true;
    for (int i : solved)
        board.Geloest[i] = true;
    QTEST(board.CalcOffenAnzahl(), "openCount");
    QTEST(board.GetLetztOffen(), "lowestOpen");
    QTEST(board.KomplettGeloest(), "finished");
}

// Without a board nothing can open; a click only redraws.
void MemoryBoardTest::emptyBoard()
{
    ScriptedRandom random;
    MemoryBoard board;
    // With no cards there is none left to solve, so the empty board counts as finished. That is
    // why the click below gives the steps of a new deal.
    QVERIFY(board.KomplettGeloest());
    QCOMPARE(board.CalcOffenAnzahl(), 0);
    // Card 5 does not exist on this board and three pictures would not fill one, yet the click
    // still returns its repaint and leaves the board without cards.
    QCOMPARE(describe(board.TesteBild(5, 3, random)), QStringLiteral("off colour all r5"));
    QCOMPARE(board.CalcOffenAnzahl(), 0);
    QCOMPARE(board.MemoryAnzahl, 0);
}

QTEST_GUILESS_MAIN(MemoryBoardTest)
#include "tst_memoryboard.moc"
