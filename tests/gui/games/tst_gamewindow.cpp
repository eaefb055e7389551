// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/GameKinds.h"
#include "core/Menu.h"
#include "core/Shared.h"
#include "games/GameFactory.h"
#include "games/GameRoutines.h"
#include "games/PictureGame.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// A single-picture game that records what reaches it.
class ProbeGame final : public AutoPlayGame
{
public:
    ProbeGame()
        : AutoPlayGame(15, 13)
    { }
    void firstDisplayStep() override { ZeigeBildTon(); }
    bool Event_KeyDown(const QString &key) override
    {
        keys.append(key);
        return false;
    }
    bool Event_MouseDown(int x, int y) override
    {
        presses.append(QPoint(x, y));
        return false;
    }
    void ZeigeBildTon() override
    {
        ++steps;
        SetzeHintergrund();
        TimerRepeating(AutoPlay);
    }
    void Event_Resize() override { ++resizes; }

    QStringList keys;
    QList<QPoint> presses;
    int steps = 0;
    int resizes = 0;
};

// A board-like window: canvases with indices in the client area.
class BoardProbe final : public GameWindow
{
public:
    // The index 7 is neither zero nor a position in a list, so a lost or default index would show
    // in the recorded events.
    BoardProbe()
    {
        canvas = new GameCanvas(this, 7, clientArea());
        canvas->setGeometry(10, 10, 50, 50);
    }
    // The return value decides where the press goes next: false passes it on to Event_MouseDown of
    // the window, true ends it here.
    bool Bild_MouseDown(int index, int, int) override
    {
        canvasPresses.append(index);
        return consume;
    }
    bool Event_MouseDown(int, int) override
    {
        ++windowPresses;
        return false;
    }
    void Bild_Paint(int index, QPainter &) override { painted.append(index); }

    GameCanvas *canvas;
    QList<int> canvasPresses;
    QList<int> painted;
    int windowPresses = 0;
    bool consume = false;
};

#ifdef Q_OS_LINUX
// Whether every whole page of the block is in memory; nullopt where the
// system cannot back pages on request.
std::optional<bool> wholePagesResident(const uchar *data, qsizetype bytes)
{
    // The masks below rely on the page size being a power of two.
    const auto pageSize = quintptr(::sysconf(_SC_PAGE_SIZE));
    void *probe
        = ::mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The request is tried on a scratch page, so that asking does not bring pages of the tested
    // block into memory and spoil the answer.
    const bool canPopulate = ::madvise(probe, pageSize, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, pageSize);
    if (!canPopulate)
        return std::nullopt;
    // Rounds the start up and the end down, leaving out pages the block shares with its
    // neighbours; mincore also demands an aligned start. With 4096-byte pages, a block of 20000
    // bytes at 10000 gives 12288 to 28672, which is four pages. The block must be at least a page
    // long, or the end could fall below the start and the unsigned difference wrap.
    const auto from = (quintptr(data) + pageSize - 1) & ~(pageSize - 1);
    const auto to = (quintptr(data) + quintptr(bytes)) & ~(pageSize - 1);
    std::vector<unsigned char> pages((to - from) / pageSize);
    // A failed query counts as not resident, so the test fails instead of being skipped as it is
    // for nullopt.
    if (::mincore(reinterpret_cast<void *>(from), to - from, pages.data()) != 0)
        return false;
    // Only the lowest bit of each entry tells whether the page is resident; the other bits have no
    // defined meaning and are masked off.
    return std::all_of(pages.begin(), pages.end(), [](unsigned char page) { return page & 1; });
}
#endif

// The four colours are globals shared by the games, not members of one window, so they have to be
// set before a game opens and draws its first background.
void setColours()
{
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and the ending _data. The tests create a TestEnvironment before any window, so the window is
// destroyed first.
class GameWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frame();
    void backingStoreReadyBeforeTheFirstPaint();
    void fullscreenTwiceReturnsToTheFirstState();
    void shortcutsWorkWithTheMenuBarHidden();
    void menuKeysStayWithTheGame_data();
    void menuKeysStayWithTheGame();
    void openingFollowsTheFullscreenFlag();
    void keysReachTheGame();
    void mousePresses();
    void quitButton_data();
    void quitButton();
    void everyKindHasItsWindow();
    void pictureCanvasPaintsEveryPixel();
    void quitButtonKeepsItsCorner_data();
    void quitButtonKeepsItsCorner();
    void canvasesForwardWithTheirIndex();
    void autoPlayRepeatsAtMostTenTimes();
    void closingStopsTheTimer();
    void closeRequestsAreIgnored();
};

void GameWindowTest::frame()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    QCOMPARE(game.windowTitle(), QStringLiteral("Tirolla"));
    QVERIFY(game.isFullScreen());
    QCOMPARE(game.size(), QSize(800, 800));
    // Laid out at full size before the first picture is read.
    QCOMPARE(game.Bild->height(), 800 - game.menu()->height());
    // The window offers no close button; closeRequestsAreIgnored checks that a close request by
    // other means is refused too.
    QVERIFY(!game.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    for (const char *name : { "AblageSpielwechseln", "AblageFullscreen", "AblageVoreinstellungen",
             "AblageBeenden", "TirollaHelp", "QuendalWeb", "QuendalMail", "TirollaWeb",
             "AppleAbout", "UntitledMenu7" })
        QVERIFY2(game.menu()->item(QLatin1String(name)), name);
    // The window carries every command, so its shortcuts work without the menu bar.
    for (QAction *action : game.menu()->commandItems())
        QVERIFY(game.actions().contains(action));
    // The canvas must not take the focus, or key presses would go to it instead of the window.
    QCOMPARE(game.Bild->focusPolicy(), Qt::NoFocus);
}

// Should make the window's backing store at its full size as it opens, with
// its pages asked for before the first paint writes them, and paint into
// that very store rather than one made again at the first paint.
void GameWindowTest::backingStoreReadyBeforeTheFirstPaint()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    QBackingStore *store = game.backingStore();
    QVERIFY(store);
    QCOMPARE(store->size(), game.size());
    QVERIFY(store->paintDevice() && store->paintDevice()->devType() == QInternal::Image);
    const auto *image = static_cast<const QImage *>(store->paintDevice());
    const uchar *bits = image->constBits();
#ifdef Q_OS_LINUX
    // Asked for on other threads: waited for here without the event loop,
    // so no paint writes them meanwhile.
    QDeadlineTimer deadline(5000);
    std::optional<bool> resident = wholePagesResident(bits, image->sizeInBytes());
    while (resident && !*resident && !deadline.hasExpired()) {
        QThread::msleep(5);
        resident = wholePagesResident(bits, image->sizeInBytes());
    }
    if (resident)
        QVERIFY(*resident);
#endif
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    game.repaint();
    QCOMPARE(store->size(), game.size());
    QCOMPARE(static_cast<const QImage *>(store->paintDevice())->constBits(), bits);
}

void GameWindowTest::fullscreenTwiceReturnsToTheFirstState()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    // Lets pending events run, so that the layout has settled before the height is taken as the
    // reference.
    QTest::qWait(1);
    const int withMenu = game.Bild->height();
    QVERIFY(game.menu()->isVisible());
    QVERIFY(withMenu < 800);

    QCOMPARE(game._AblageFullscreen_Action(), false);
    QTest::qWait(1);
    // The flag governs the menu bar. The window itself already fills the screen while the menu bar
    // is shown, as frame() checks.
    QCOMPARE(PrefVollbild, true);
    QVERIFY(!game.menu()->isVisible());
    QCOMPARE(game.Bild->size(), QSize(800, 800)); // the canvas takes the freed space
    QVERIFY(game.resizes > 0);

    game._AblageFullscreen_Action();
    QTest::qWait(1);
    QCOMPARE(PrefVollbild, false);
    QVERIFY(game.menu()->isVisible());
    QCOMPARE(game.Bild->height(), withMenu);
    QVERIFY(game.keys.isEmpty());
}

void GameWindowTest::shortcutsWorkWithTheMenuBarHidden()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    game.activateWindow();
    // Qt matches shortcuts against the active window, so keys sent earlier could go unnoticed.
    QVERIFY(QTest::qWaitForWindowActive(&game));

    QTest::keyClick(&game, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(PrefVollbild, true);
    QVERIFY(!game.menu()->isVisible());
    QTest::keyClick(&game, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(PrefVollbild, false);
    QVERIFY(game.menu()->isVisible());

    // The other commands too, from full screen.
    game._AblageFullscreen_Action();
    // The spies must exist before the keys are sent, as they count only signals emitted after
    // their creation.
    QSignalSpy quit(game.menu()->item(QStringLiteral("AblageBeenden")), &QAction::triggered);
    QSignalSpy choose(
        game.menu()->item(QStringLiteral("AblageSpielwechseln")), &QAction::triggered);
    QTest::keyClick(&game, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&game, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(quit.size(), 1);
    QCOMPARE(choose.size(), 1);
    // A key press used up as a shortcut must not arrive as game input as well.
    QVERIFY(game.keys.isEmpty());
}

void GameWindowTest::menuKeysStayWithTheGame_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers"); // on the press
    // The Alt press carries its own modifier while its release carries none, which is why the test
    // builds both events by hand.
    QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier);
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
}

// Should: a child's Alt (or F10), Down, Return never reach the File menu and
// its Quit, with the menu bar shown.
void GameWindowTest::menuKeysStayWithTheGame()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    game.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game));
    QVERIFY(game.menu()->isVisible());
    QSignalSpy quit(game.menu()->item(QStringLiteral("AblageBeenden")), &QAction::triggered);

    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&game, &press);
    QApplication::sendEvent(&game, &release);
    QCOMPARE(game.menu()->activeAction(), nullptr);
    QVERIFY(QApplication::focusWidget() != game.menu());
    // Were the menu bar active, Down would open a menu and Return trigger an entry. The target is
    // looked up anew for each key, because focus that had moved to the menu bar would take the
    // next key there, as with a real keyboard.
    for (const int next : { Qt::Key_Down, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return }) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &game;
        QTest::keyClick(target, Qt::Key(next));
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
    QCOMPARE(game.menu()->activeAction(), nullptr);
    QCOMPARE(quit.size(), 0);
}

void GameWindowTest::openingFollowsTheFullscreenFlag()
{
    TestEnvironment env;
    // Must be set before openGame(), which decides from it whether the menu bar is shown.
    PrefVollbild = true;
    ProbeGame game;
    game.openGame();
    QVERIFY(!game.menu()->isVisible());
    game._AblageFullscreen_Action();
    QCOMPARE(PrefVollbild, false);
    QVERIFY(game.menu()->isVisible());
}

void GameWindowTest::keysReachTheGame()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    QTest::keyClick(&game, Qt::Key_H);
    QTest::keyClick(&game, 'H', Qt::ShiftModifier);
    QTest::keyPress(&game, Qt::Key_Shift);
    QTest::keyRelease(&game, Qt::Key_Shift);
    QTest::keyClick(&game, Qt::Key_Alt);
    QTest::keyClick(&game, Qt::Key_Left);
    QTest::keyClick(&game, Qt::Key_Tab);
    QTest::keyClick(&game, Qt::Key_Escape);
    QTest::keyClick(&game, Qt::Key_7);
    // Eight keys are struck but six arrive: Shift and Alt alone give none. Left comes as character
    // 28, Tab as 9 and Escape as 27, so Tab does not move the focus and Escape does not close the
    // window.
    const QStringList expected { "h", "H", QString(QChar(28)), QString(QChar(9)),
        QString(QChar(27)), "7" };
    QCOMPARE(game.keys, expected);
    QVERIFY(game.presses.isEmpty());
}

void GameWindowTest::mousePresses()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    QTest::mouseClick(game.Bild, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseClick(game.Bild, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(game.presses.size(), 2);
    // The click is given in canvas coordinates but the game receives window coordinates, which
    // differ by the canvas's offset in the window. The right button counts like the left.
    QCOMPARE(game.presses.first(), game.Bild->mapTo(&game, QPoint(100, 100)));
    QVERIFY(game.keys.isEmpty());
}

void GameWindowTest::quitButton_data()
{
    QTest::addColumn<bool>("zeigeEnde");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void GameWindowTest::quitButton()
{
    QFETCH(bool, zeigeEnde);
    TestEnvironment env;
    // Set before the window is made; the check after the later change shows that an open window
    // keeps its state.
    PrefZeigeEnde = zeigeEnde;
    ProbeGame game;
    game.openGame();
    QCOMPARE(game.EndeButton->isVisible(), zeigeEnde);
    // Switching the preference on later does not show it.
    PrefZeigeEnde = true;
    QCOMPARE(game.EndeButton->isVisible(), zeigeEnde);

    // Deliver the press as a real click would: to the widget at that spot.
    const QPoint centre = game.EndeButton->geometry().center();
    // childAt() passes over hidden widgets, so with the button hidden it returns null and the
    // press goes to the canvas.
    QWidget *target = game.Bild->childAt(centre);
    QCOMPARE(target == game.EndeButton, zeigeEnde);
    if (!target)
        target = game.Bild;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(game.Bild, centre));
    // The press has one effect: it asks to quit when the button is shown and reaches the game when
    // it is hidden.
    QCOMPARE(env.quit.requests, zeigeEnde ? 1 : 0);
    QCOMPARE(game.presses.size(), zeigeEnde ? 0 : 1);
}

// Should make a window for each kind of the table, of one class exactly for
// the kinds that share a slot, and none for a kind outside it.
void GameWindowTest::everyKindHasItsWindow()
{
    TestEnvironment env;
    QHash<int, QByteArray> classOfSlot;
    for (const GameKind &row : GameKinds()) {
        std::unique_ptr<GameWindow> window(createGameWindow(row.kind));
        QVERIFY(window);
        const QByteArray name = window->metaObject()->className();
        // For a slot not seen before, value() returns the default, name itself, and the check
        // passes. For a known slot the class must be the one stored earlier.
        QCOMPARE(classOfSlot.value(row.windowSlot, name), name);
        // The reverse check: if slot 3 made the class already stored for slot 2, key() would
        // return 2 and the comparison fail. Both checks must come before the insert, which would
        // overwrite the earlier entry.
        QCOMPARE(classOfSlot.key(name, row.windowSlot), row.windowSlot);
        classOfSlot.insert(row.windowSlot, name);
        QCOMPARE(gameWindowSlot(row.kind), row.windowSlot);
    }
    // Equal counts show that the table reaches as many slots as are declared, each with a class of
    // its own.
    QCOMPARE(classOfSlot.size(), GameWindowSlots);
    QCOMPARE(createGameWindow(0), nullptr);
    QCOMPARE(gameWindowSlot(GameKindCount + 1), -1);
}

// The picture games' canvas is drawn without the window's background beneath
// it: its own paint must cover it, before the first colour is drawn too.
void GameWindowTest::pictureCanvasPaintsEveryPixel()
{
    TestEnvironment env;
    for (const GameKind &row : GameKinds()) {
        std::unique_ptr<GameWindow> window(createGameWindow(row.kind));
        auto *game = qobject_cast<PictureGame *>(window.get());
        // The cast gives null for windows that are not picture games, and those are passed over.
        if (!game)
            continue;
        // With this attribute Qt does not clear the area before a paint, so pixels the canvas
        // leaves out would keep whatever was there.
        QVERIFY(game->Bild->testAttribute(Qt::WA_OpaquePaintEvent));
        game->resize(120, 90);
        // The window is not shown here, so the layouts are run by hand, the outer one first
        // because it gives the client area its size.
        game->layout()->activate();
        game->clientArea()->layout()->activate();
        // The invalid colour is the state before the first draw; the canvas must then fill itself
        // with the palette's window colour.
        for (const QColor &colour : { QColor(), QColor(200, 30, 60) }) {
            game->AktFarbe = colour;
            QImage drawn(game->Bild->size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            // The empty flags replace the default ones, so neither the window background nor child
            // widgets such as the quit button are drawn. A pixel the canvas misses stays
            // transparent and fails the comparison.
            game->Bild->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage want(drawn.size(), drawn.format());
            want.fill(colour.isValid() ? colour : game->Bild->palette().color(QPalette::Window));
            QVERIFY2(drawn == want, game->metaObject()->className());
        }
    }
}

void GameWindowTest::quitButtonKeepsItsCorner_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::newRow("random") << int(SpielartRandom) << 15 << 13;
    QTest::newRow("keypress") << int(SpielartKeypress) << 13 << 13;
    QTest::newRow("letter") << int(SpielartLetter) << 14 << 12;
}

// Should: each picture game's own corner, with and without the menu bar.
void GameWindowTest::quitButtonKeepsItsCorner()
{
    QFETCH(int, kind);
    QFETCH(int, right);
    QFETCH(int, bottom);
    TestEnvironment env;
    PrefZeigeEnde = true;
    std::unique_ptr<GameWindow> window(createGameWindow(Spielart(kind)));
    auto *game = qobject_cast<PictureGame *>(window.get());
    QVERIFY(game);
    game->openGame();
    // The first pass measures the opening layout, the second the one after the menu bar is
    // switched; the wait lets the new layout take effect.
    for (int toggle = 0; toggle < 2; ++toggle) {
        QTest::qWait(1);
        const QRect button = game->EndeButton->geometry();
        QCOMPARE(button.size(), QSize(56, 51));
        // QRect::right() is the last column inside the rectangle, hence the extra 1. On a canvas
        // 800 wide, a button 56 wide at x 729 ends at 784, and 800 - 784 - 1 gives 15. bottom()
        // works the same way.
        QCOMPARE(game->Bild->width() - button.right() - 1, right);
        QCOMPARE(game->Bild->height() - button.bottom() - 1, bottom);
        game->_AblageFullscreen_Action();
    }
}

// Should hand a canvas's events to the window with the canvas's index, and
// pass a press the canvas does not take on to the window.
void GameWindowTest::canvasesForwardWithTheirIndex()
{
    TestEnvironment env;
    BoardProbe board;
    board.openGame();
    QTest::mouseClick(board.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(board.canvasPresses, QList<int> { 7 });
    // consume is still false, so the one click is recorded by both the canvas and the window.
    QCOMPARE(board.windowPresses, 1);
    board.consume = true;
    QTest::mouseClick(board.canvas, Qt::LeftButton, {}, QPoint(5, 5));
    // Still 1: the canvas took the second press, and the window did not see it.
    QCOMPARE(board.windowPresses, 1);

    // grab() paints at once, so the index is recorded without waiting for a paint event.
    board.canvas->grab();
    QVERIFY(board.painted.contains(7));
    QCOMPARE(board.canvas->focusPolicy(), Qt::NoFocus);
}

void GameWindowTest::autoPlayRepeatsAtMostTenTimes()
{
    TestEnvironment env;
    PrefAutoPlay = true;
    ProbeGame game;
    game.openGame();
    QCOMPARE(game.steps, 1);
    QVERIFY(game.AutoPlay.isActive());
    QVERIFY(!game.AutoPlay.isSingleShot());
    QCOMPARE(game.AutoPlay.interval(), 10000);

    for (int tick = 0; tick < 12; ++tick)
        game.AutoPlay_Action();
    // The opening step plus ten automatic ones; the last two of the 12 ticks have no effect.
    QCOMPARE(game.steps, 11);
    QCOMPARE(game.AutoPlayAnzahl, 10);
    QVERIFY(game.AutoPlay.isActive()); // keeps ticking without effect

    // Clears the used-up count first, so that the preference alone can hold back the next step.
    game.AutoPlayAnzahl = 0;
    PrefAutoPlay = false; // read at each tick
    game.AutoPlay_Action();
    QCOMPARE(game.steps, 11);
}

void GameWindowTest::closingStopsTheTimer()
{
    TestEnvironment env;
    ProbeGame game;
    game.openGame();
    QVERIFY(game.AutoPlay.isActive());
    // closeGame() is the way to take the window down; a plain close() is refused, as the next test
    // shows.
    game.closeGame();
    QVERIFY(!game.AutoPlay.isActive());
    QVERIFY(!game.isVisible());
}

void GameWindowTest::closeRequestsAreIgnored()
{
    TestEnvironment env;
    setColours();
    ProbeGame game;
    game.openGame();
    // close() returns false when the window ignores the close event. The game must then go on as
    // before, timer included.
    QVERIFY(!game.close());
    QVERIFY(game.isVisible());
    QVERIFY(game.AutoPlay.isActive());
}

QTEST_MAIN(GameWindowTest)
#include "tst_gamewindow.moc"
