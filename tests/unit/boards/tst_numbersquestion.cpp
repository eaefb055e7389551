// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "games/NumbersQuestion.h"

#include <QTest>

namespace {

ScriptedRandom scripted(std::initializer_list<double> values)
{
    ScriptedRandom random;
    random.values = values;
    return random;
}

// Buttons are indexed by their own number, 1 to 9, so the array has one slot more than there are
// buttons and slot 0 stays false.
std::array<bool, NumbersButtons + 1> shown(const QList<int> &buttons)
{
    std::array<bool, NumbersButtons + 1> visible {};
    for (int k : buttons)
        visible[k] = true;
    return visible;
}

} // namespace

class NumbersQuestionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void aktZahl_data();
    void aktZahl();
    void aktBild_data();
    void aktBild();
    void scriptedCells_data();
    void scriptedCells();
    void cellsAreDistinct();
    void wrongButton_data();
    void wrongButton();
    void keyNumber_data();
    void keyNumber();
};

void NumbersQuestionTest::layout_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QList<int>>("cellLefts");
    QTest::addColumn<QList<int>>("cellTops");
    QTest::addColumn<QList<int>>("buttonLefts");
    QTest::addColumn<int>("buttonTop");
    // The numbers fit gaps of 7 pixels: nine buttons and ten gaps give (1024 - 70) / 9 = 106, five
    // cells and six gaps give (1024 - 42) / 5 = 196, and the button row starts at 768 - 106 - 7 =
    // 655.
    QTest::newRow("1024x768") << QSize(1024, 768) << 106 << 196
                              << QList<int> { 7, 210, 413, 616, 819 } << QList<int> { 7, 210, 413 }
                              << QList<int> { 7, 120, 233, 346, 459, 572, 685, 798, 911 } << 655;
    QTest::newRow("800x600") << QSize(800, 600) << 81 << 151 << QList<int> { 7, 165, 323, 481, 639 }
                             << QList<int> { 7, 165, 323 }
                             << QList<int> { 7, 95, 183, 271, 359, 447, 535, 623, 711 } << 512;
    // Wide and low: the rows above the buttons limit the cells.
    QTest::newRow("1600x500") << QSize(1600, 500) << 170 << 98
                              << QList<int> { 7, 112, 217, 322, 427 } << QList<int> { 7, 112, 217 }
                              << QList<int> { 7, 184, 361, 538, 715, 892, 1069, 1246, 1423 } << 323;
}

void NumbersQuestionTest::layout()
{
    QFETCH(QSize, area);
    QFETCH(int, button);
    QFETCH(int, cell);
    QFETCH(QList<int>, cellLefts);
    QFETCH(QList<int>, cellTops);
    QFETCH(QList<int>, buttonLefts);
    QFETCH(int, buttonTop);
    const NumbersLayout layout = NumbersLayoutFor(area.width(), area.height());
    QCOMPARE(layout.button, button);
    QCOMPARE(layout.cell, cell);
    for (int v = 0; v < 3; ++v) {
        for (int u = 0; u < 5; ++u) {
            // Cells are numbered from 1, row by row in fives: row 1, column 2 is cell 5 + 2 + 1 =
            // 8.
            QCOMPARE(
                layout.cells.at(5 * v + u + 1), QRect(cellLefts.at(u), cellTops.at(v), cell, cell));
        }
    }
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(layout.buttons.at(k), QRect(buttonLefts.at(k - 1), buttonTop, button, button));
}

// The limits fit 1 + 8r rounded to the nearest number. At r = 1/16 that is 1.5, which goes up to
// 2, and at 15/16 it is 8.5, which goes up to 9. So 1 and 9 each get half the share of a number
// between them.
void NumbersQuestionTest::aktZahl_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("number");
    QTest::newRow("0") << 0.0 << 1;
    QTest::newRow("just below 1/16") << 0.0624 << 1;
    QTest::newRow("1/16") << 0.0625 << 2;
    QTest::newRow("0.5") << 0.5 << 5;
    QTest::newRow("15/16") << 0.9375 << 9;
    QTest::newRow("just below 15/16") << 0.9374 << 8;
    QTest::newRow("almost 1") << 0.9999 << 9;
}

void NumbersQuestionTest::aktZahl()
{
    QFETCH(double, r);
    ScriptedRandom random = scripted({ r });
    QTEST(DrawCurrentNumber(random), "number");
}

// The rows fit (pictures - 1) * r, rounded: 9 * 0.5 = 4.5 gives 5. With no pictures the factor is
// -1, so 0.3 gives 0 and 0.7 gives -1. Callers must therefore check for an empty list themselves.
void NumbersQuestionTest::aktBild_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("index");
    QTest::newRow("one picture") << 1 << 0.99 << 0;
    QTest::newRow("ten, 0.5") << 10 << 0.5 << 5;
    QTest::newRow("ten, almost 1") << 10 << 0.999 << 9;
    // An empty list gives no valid index either way.
    QTest::newRow("none, low r") << 0 << 0.3 << 0;
    QTest::newRow("none, high r") << 0 << 0.7 << -1;
}

void NumbersQuestionTest::aktBild()
{
    QFETCH(int, pictures);
    QFETCH(double, r);
    ScriptedRandom random = scripted({ r });
    QTEST(DrawCurrentPicture(pictures, random), "index");
}

void NumbersQuestionTest::scriptedCells_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QList<int>>("cells");
    // The second draw gives cell 1 again, which is taken, so it moves on to 2. The draw 0.99 gives
    // 15, the last cell.
    QTest::newRow("slide to the next free")
        << 3 << QList<double> { 0.0, 0.0, 0.99 } << QList<int> { 1, 2, 15 };
    QTest::newRow("after 15 comes 1")
        << 3 << QList<double> { 0.99, 0.99, 0.99 } << QList<int> { 15, 1, 2 };
    // A draw of 0.5 means cell 8. Repeated nine times it slides one cell further each time, up to
    // 15 and then round to 1.
    QTest::newRow("nine from the middle")
        << 9 << QList<double> { 0.5 } << QList<int> { 8, 9, 10, 11, 12, 13, 14, 15, 1 };
    QTest::newRow("one") << 1 << QList<double> { 0.4 } << QList<int> { 7 };
}

void NumbersQuestionTest::scriptedCells()
{
    QFETCH(int, count);
    QFETCH(QList<double>, draws);
    ScriptedRandom random;
    random.values.assign(draws.begin(), draws.end());
    // When the listed draws are used up the last one repeats, so a row can ask for more cells than
    // it lists draws.
    random.fallback = draws.last();
    QTEST(DrawCells(count, random), "cells");
}

void NumbersQuestionTest::cellsAreDistinct()
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        SeededRandom random(seed);
        const int count = DrawCurrentNumber(random);
        const QList<int> cells = DrawCells(count, random);
        QCOMPARE(cells.size(), count);
        QCOMPARE(QSet<int>(cells.begin(), cells.end()).size(), count);
        for (int cell : cells)
            QVERIFY(cell >= 1 && cell <= 15);
    }
}

void NumbersQuestionTest::wrongButton_data()
{
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<int>("right");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("removed");
    const QList<int> all { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    QTest::newRow("start 1") << all << 5 << 0.0 << 1;
    // The draw 0.45 leads to button 5, which is the right one and must stay, so the search moves
    // on to 6.
    QTest::newRow("start at the right one: the next") << all << 5 << 0.45 << 6;
    QTest::newRow("start 9") << all << 5 << 0.99 << 9;
    // The search starts at 3, passes the hidden 3 and 4, the right 5 and the hidden 6 and 7, and
    // stops at 8.
    QTest::newRow("skips removed ones") << QList<int> { 1, 5, 8 } << 5 << 0.2 << 8;
    QTest::newRow("wraps after 9") << QList<int> { 2, 5 } << 5 << 0.6 << 2;
    QTest::newRow("right one wraps to the wrong one") << QList<int> { 9, 1 } << 9 << 0.9 << 1;
    // No wrong button is left, so the search has to end after one round. The answer 0 is no
    // button's number.
    QTest::newRow("only the right one left") << QList<int> { 5 } << 5 << 0.3 << 0;
    QTest::newRow("nothing visible") << QList<int> {} << 5 << 0.3 << 0;
}

void NumbersQuestionTest::wrongButton()
{
    QFETCH(QList<int>, visible);
    QFETCH(int, right);
    QFETCH(double, r);
    ScriptedRandom random = scripted({ r });
    QTEST(WrongButtonToRemove(shown(visible), right, random), "removed");
    QVERIFY(random.values.empty()); // exactly one draw, for the start
}

// The number is read from the leading ASCII digits, and 0 stands for none. The key "0" gives the
// same result as a letter, and "12" gives 12, so a caller must still check that the number belongs
// to a button.
void NumbersQuestionTest::keyNumber_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("number");
    QTest::newRow("digit") << QStringLiteral("7") << 7;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("letter") << QStringLiteral("a") << 0;
    QTest::newRow("return") << QStringLiteral("\r") << 0;
    QTest::newRow("nothing") << QString() << 0;
    QTest::newRow("two digits") << QStringLiteral("12") << 12;
    QTest::newRow("digit then letter") << QStringLiteral("4x") << 4;
    // Unicode counts this character as a digit, but it must not be taken as one here, so a general
    // digit test would fail this row.
    QTest::newRow("fullwidth digit") << QStringLiteral("\uFF13") << 0;
    QTest::newRow("arabic-indic digit") << QStringLiteral("\u0663") << 0;
}

void NumbersQuestionTest::keyNumber()
{
    QFETCH(QString, key);
    QTEST(KeyNumber(key), "number");
}

QTEST_GUILESS_MAIN(NumbersQuestionTest)
#include "tst_numbersquestion.moc"
