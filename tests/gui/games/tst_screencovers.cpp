// SPDX-License-Identifier: GPL-3.0-or-later
// A game window on a desktop of two screens (offscreen, from a config file):
// the other screen shows a cover of the game's colour while the game is
// open, keys on it reach the game, and it follows screens that come and go.
#include "TestSeams.h"
#include "core/Shared.h"
#include "games/PictureGame.h"
#include "games/ScreenCovers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

class ColourGame final : public AutoPlayGame
{
public:
    ColourGame()
        : AutoPlayGame(15, 13)
    {
        HintergrundFarbe1 = QColor(250, 169, 147);
        HintergrundFarbe2 = QColor(193, 228, 235);
        HintergrundFarbe3 = QColor(255, 249, 188);
        HintergrundFarbe4 = QColor(226, 240, 136);
        setScreen(QGuiApplication::screens().first());
    }
    void firstDisplayStep() override { ZeigeBildTon(); }
    void ZeigeBildTon() override { SetzeHintergrund(); }
    bool Event_KeyDown(const QString &key) override
    {
        keys.append(key);
        return false;
    }
    QStringList keys;
};

// A screen plugged in while the game runs.
class PluggedScreen final : public QPlatformScreen
{
public:
    QRect geometry() const override { return QRect(1600, 0, 640, 480); }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
};

QColor shownColour(QWidget *cover)
{
    const QImage image = cover->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class ScreenCoversTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void coversTheOtherScreen();
    void keysOnACoverReachTheGame();
    void followsScreensThatComeAndGo();
};

void ScreenCoversTest::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void ScreenCoversTest::coversTheOtherScreen()
{
    TestEnvironment env;
    ColourGame game;
    game.openGame();
    const std::vector<QWidget *> covers = game.screenCovers()->covers();
    QCOMPARE(covers.size(), size_t(1));
    QWidget *cover = covers.front();
    QScreen *other = QGuiApplication::screens().at(1);
    QCOMPARE(cover->screen(), other);
    QVERIFY(cover->isFullScreen());
    QCOMPARE(cover->geometry(), other->geometry());
    QCOMPARE(cover->focusPolicy(), Qt::NoFocus);
    QVERIFY(cover->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(shownColour(cover).name(), game.AktFarbe.name());

    // Each display step's colour, on the cover too.
    for (int step = 0; step < 20 && game.AktFarbe == shownColour(cover); ++step)
        game.ZeigeBildTon();
    QCOMPARE(shownColour(cover).name(), game.AktFarbe.name());

    // The grown-up's shortcuts work from the cover as from the game.
    for (QAction *action : game.actions())
        QVERIFY(cover->actions().contains(action));

    game.closeGame();
    QVERIFY(game.screenCovers()->covers().empty());
}

void ScreenCoversTest::keysOnACoverReachTheGame()
{
    TestEnvironment env;
    ColourGame game;
    game.openGame();
    QWidget *cover = game.screenCovers()->covers().front();
    QTest::keyClick(cover, Qt::Key_A, Qt::NoModifier);
    QTest::mouseClick(cover, Qt::LeftButton);
    QCOMPARE(game.keys, QStringList { QStringLiteral("a") });
    game.closeGame();
}

void ScreenCoversTest::followsScreensThatComeAndGo()
{
    TestEnvironment env;
    ColourGame game;
    game.openGame();
    QCOMPARE(game.screenCovers()->covers().size(), size_t(1));

    auto *plugged = new PluggedScreen;
    QWindowSystemInterface::handleScreenAdded(plugged);
    QCOMPARE(QGuiApplication::screens().size(), 3);
    std::vector<QWidget *> covers = game.screenCovers()->covers();
    QCOMPARE(covers.size(), size_t(2));
    QCOMPARE(covers.back()->geometry(), plugged->geometry());

    QWindowSystemInterface::handleScreenRemoved(plugged);
    QCOMPARE(game.screenCovers()->covers().size(), size_t(1));
    QCOMPARE(game.screenCovers()->covers().front()->screen(), QGuiApplication::screens().at(1));

    game.closeGame();
    // Plugged in while no game is open: nothing to cover.
    auto *later = new PluggedScreen;
    QWindowSystemInterface::handleScreenAdded(later);
    QVERIFY(game.screenCovers()->covers().empty());
    QWindowSystemInterface::handleScreenRemoved(later);
}

QTEST_MAIN(ScreenCoversTest)
#include "tst_screencovers.moc"
