// SPDX-License-Identifier: GPL-3.0-or-later
// The picture games read ahead only after their first picture is on the
// screen, and read what they will show next.
#include "GameTestSupport.h"
#include "core/Shared.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameRandom.h"
#include "games/Pictures.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

class GamePrefetchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstPicturePerKey();
    void readAheadAfterTheFirstPaint_data();
    void readAheadAfterTheFirstPaint();
    void closedBeforeItsFirstPaintReadsNothingAhead();
    void askedAgainAfterACancelIsRead();
};

namespace {
const QStringList Names { "Apfel.png", "Auto.png", "Bär.png", "hund.png", "Hase.png" };

// The set of Names, listed, with every random draw 0.
void writeNames(TestEnvironment &env)
{
    GameSet set(env);
    for (const QString &name : Names)
        set.addPicture(name);
    set.list(Names);
    env.random.fallback = 0.0;
}

std::unique_ptr<PictureGame> makeGame(int kind)
{
    switch (kind) {
    case SpielartKeypress:
        return std::make_unique<GameKeypress>();
    case SpielartLetter:
        return std::make_unique<GameLetter>();
    default:
        return std::make_unique<GameRandom>();
    }
}
} // namespace

void GamePrefetchTest::init()
{
    PictureCache::waitForPrefetch();
    PictureCache::clear();
}

void GamePrefetchTest::cleanup()
{
    PictureCache::waitForPrefetch();
    PictureCache::clear();
}

void GamePrefetchTest::firstPicturePerKey()
{
    TestEnvironment env;
    GameSet set(env);
    set.list({ "Apfel.png", "Auto.png", "hund.png", "3 Katzen.png", "Hase.png",
        QStringLiteral("A\u0308rmel.png"), QStringLiteral("Ärmel 2.png") });
    GameKeypress game;
    QStringList names;
    for (const QString &path : game.FirstPicturePerKey())
        names << QFileInfo(path).fileName();
    QCOMPARE(names,
        QStringList(
            { "Apfel.png", "hund.png", "3 Katzen.png", QStringLiteral("A\u0308rmel.png") }));
}

void GamePrefetchTest::readAheadAfterTheFirstPaint_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("ahead");
    QTest::newRow("random: the whole set") << int(SpielartRandom) << 5;
    QTest::newRow("letter: the whole set") << int(SpielartLetter) << 5;
    QTest::newRow("keypress: a picture per key") << int(SpielartKeypress) << 3;
}

void GamePrefetchTest::readAheadAfterTheFirstPaint()
{
    QFETCH(int, kind);
    QFETCH(int, ahead);
    TestEnvironment env;
    writeNames(env);

    auto game = makeGame(kind);
    game->openGame();
    // Before the first paint only the shown picture has been read.
    PictureCache::waitForPrefetch();
    QCOMPARE(PictureCache::count(), 1);

    QVERIFY(QTest::qWaitForWindowExposed(game.get()));
    QTRY_COMPARE_WITH_TIMEOUT(
        [] {
            PictureCache::waitForPrefetch();
            return PictureCache::count();
        }(),
        ahead, 5000);
    game->closeGame();
}

void GamePrefetchTest::closedBeforeItsFirstPaintReadsNothingAhead()
{
    TestEnvironment env;
    writeNames(env);

    GameRandom game;
    game.openGame();
    game.closeGame();
    QTest::qWait(50);
    PictureCache::waitForPrefetch();
    QCOMPARE(PictureCache::count(), 1);
}

// A new deal cancels the reads of the last one and may ask for the same
// pictures again: those still waiting must not be skipped.
void GamePrefetchTest::askedAgainAfterACancelIsRead()
{
    TestEnvironment env;
    GameSet set(env);
    QStringList paths;
    for (int i = 0; i < 40; ++i)
        paths << set.addPicture(QStringLiteral("P%1.png").arg(i));
    const QSize box(64, 64);
    PrefetchPics(paths, box);
    CancelPrefetch();
    PrefetchPics(paths, box);
    PictureCache::waitForPrefetch();
    QCOMPARE(PictureCache::count(), 40);
}

QTEST_MAIN(GamePrefetchTest)
#include "tst_gameprefetch.moc"
