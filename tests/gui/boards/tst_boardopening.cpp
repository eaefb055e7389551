// SPDX-License-Identifier: GPL-3.0-or-later
// A board game chosen while the menu bar is hidden lays out for the whole
// screen, opened the way a grown-up opens it: Ctrl+F in a running game, then
// "Choose game..." and OK. The screen is 1024 × 768.
#include "TestSeams.h"
#include "core/Menu.h"
#include "core/Shared.h"
#include "games/GameMemory.h"
#include "games/GameNumbers.h"
#include "games/GameWindow.h"
#include "games/MemoryBoard.h"
#include "shell/App.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Starts the application with a random game, hides the menu bar, changes to a board game through
// the real dialog and compares the new window with the layout for the whole screen. The expected
// rectangles come from the layout functions, fed with the screen's size and not the window's, so a
// board laid out for a smaller area fails. One data row runs for each board kind.
const char *const Radios[] = { "RandomRadio", "KeypressRadio", "LetterRadio", "MemoryRadioKlein",
    "MemoryRadioGross", "NumberRadio" };

// Thirty pictures in set 1, usable for every game.
void makeSet(const TestEnvironment &env)
{
    const QDir set(env.makeSet(1));
    for (int i = 0; i < 30; ++i) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 12, 200, 180));
        picture.save(set.filePath(QStringLiteral("Pic%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    }
    SetFuerMemory[1] = SetFuerGuessNumber[1] = SetFuerRandomPlay[1] = true;
}

// The client area's rectangle in screen coordinates.
QRect onScreen(const QWidget *widget)
{
    // Both corners must be in global coordinates to compare with the screen's geometry; a widget's
    // own geometry is relative to its parent.
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

class BoardOpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chosenWhileTheMenuBarIsHidden_data();
    void chosenWhileTheMenuBarIsHidden();
};

void BoardOpeningTest::chosenWhileTheMenuBarIsHidden_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("guess numbers") << int(SpielartNumbers);
    QTest::newRow("pairs, small") << int(SpielartMemoryKlein);
    QTest::newRow("pairs, big") << int(SpielartMemoryGross);
}

void BoardOpeningTest::chosenWhileTheMenuBarIsHidden()
{
    QFETCH(int, kind);
    TestEnvironment env;
    makeSet(env);
    AktSpielart = SpielartRandom;
    app application;
    application.Event_Open();
    GameWindow *running = application.currentGameWindow();
    QVERIFY(running);
    QVERIFY(QTest::qWaitForWindowExposed(running));
    const QRect screen = running->screen()->geometry();
    QCOMPARE(screen.size(), QSize(1024, 768));

    QTest::keyClick(running, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(PrefVollbild);

    QString missing;
    // Queued before the dialog opens, because the call below returns only once the modal dialog
    // has closed; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Kinds count from 1 and the list from 0, so its entries must stay in the order of the
        // kind numbers.
        auto *radio
            = dialog ? dialog->findChild<QRadioButton *>(QLatin1String(Radios[kind - 1])) : nullptr;
        if (!radio) {
            missing = dialog ? dialog->windowTitle() + QLatin1Char(' ')
                    + QString::fromLatin1(dialog->metaObject()->className())
                             : QStringLiteral("no dialog");
            // Closing the dialog lets the blocked call return; the reason in missing is then
            // checked outside the lambda, where a failure ends the test.
            if (dialog)
                dialog->close();
            return;
        }
        radio->click();
        dialog->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    });
    application._AblageSpielwechseln_Action();
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    GameWindow *board = application.currentGameWindow();
    // A different window proves that the board was opened anew and the random game was not merely
    // kept.
    QVERIFY(board && board != running);
    QVERIFY(QTest::qWaitForWindowExposed(board));
    QCoreApplication::processEvents();

    // The board fills the screen below no menu bar at all.
    QVERIFY(!board->menu()->isVisible());
    QCOMPARE(onScreen(board->clientArea()), screen);
    if (auto *numbers = qobject_cast<GameNumbers *>(board)) {
        // The number buttons end 7 pixels above the screen's bottom edge.
        const NumbersLayout expected = NumbersLayoutFor(screen.width(), screen.height());
        for (int k = 1; k <= NumbersButtons; ++k)
            QCOMPARE(numbers->RateZahl[k]->geometry(), expected.buttons.at(k));
        // QRect::bottom() is the last row inside: on a screen of rows 0 to 767 the button ends at
        // 760, leaving 7 rows free.
        QCOMPARE(onScreen(numbers->RateZahl[1]).bottom(), screen.bottom() - 7);
    } else {
        auto *pairs = qobject_cast<GameMemory *>(board);
        QVERIFY(pairs);
        const int columns = pairs->board.MemoryBreite;
        const int rows = pairs->board.MemoryHoehe;
        const int side = MemoryCardSide(screen.width(), screen.height(), columns, rows);
        const QList<QRect> cards
            = MemoryCardRects(screen.width(), screen.height(), columns, rows, side);
        // Only the first columns × rows cards belong to the board: 12 on a board of 4 × 3.
        for (int i = 0; i < columns * rows; ++i)
            QCOMPARE(pairs->Bild[i]->geometry(), cards.at(i));
    }
}

QTEST_MAIN(BoardOpeningTest)
#include "tst_boardopening.moc"
