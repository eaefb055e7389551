// SPDX-License-Identifier: GPL-3.0-or-later
// The picture games read ahead only after their first picture is on the
// screen, and read what they will show next.
#include "GameTestSupport.h"
#include "PictureFiles.h"
#include "PictureProbe.h"
#include "core/Shared.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameRandom.h"
#include "games/GameRoutines.h"

#include <QFile>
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
    void firstPictureIsReadWhileTheWindowIsShown_data();
    void firstPictureIsReadWhileTheWindowIsShown();
    void readAheadAfterTheFirstPaint_data();
    void readAheadAfterTheFirstPaint();
    void nextPictureIsReadBeforeTheKey_data();
    void nextPictureIsReadBeforeTheKey();
    void closedBeforeItsFirstPaintReadsNothingAhead();
    void askedAgainAfterACancelIsRead();
};

namespace {
const QStringList Names { "Apfel.png", "Auto.png", "Bär.png", "hund.png", "Hase.png" };

// Each picture of Names is 10 pixels high and twice as wide as the one
// before, so the bytes in the cache tell which of them it holds.
QSize sizeOf(const QString &name)
{
    return QSize(10 << Names.indexOf(name), 10);
}

qint64 bytesOf(const QStringList &names)
{
    qint64 bytes = 0;
    for (const QString &name : names)
        bytes += sizeOf(name).width() * sizeOf(name).height() * 4;
    return bytes;
}

// The set of Names, listed, with every random draw 0 unless scripted.
void writeNames(TestEnvironment &env)
{
    GameSet set(env);
    for (const QString &name : Names)
        set.add(name, PictureFiles::png(sizeOf(name), Qt::darkGreen));
    set.list(Names);
    env.random.fallback = 0.0;
}

qint64 cachedBytesOnceRead()
{
    PictureCache::waitForPrefetch();
    return PictureCache::usedBytes();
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

// The game opened on Names. The random games show Apfel and draw Hase
// ahead (the first picture, the colour, then the next one).
std::unique_ptr<PictureGame> openOnNames(int kind, TestEnvironment &env)
{
    writeNames(env);
    env.random.values = { 0.0, 0.0, 0.99 };
    auto game = makeGame(kind);
    game->openGame();
    return game;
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

void GamePrefetchTest::firstPictureIsReadWhileTheWindowIsShown_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("random") << int(SpielartRandom);
    QTest::newRow("letter") << int(SpielartLetter);
    QTest::newRow("keypress") << int(SpielartKeypress);
}

// Should read the first picture, at the size the canvas will show it, before
// the window is shown, and show that very picture (with its sound) once it is.
void GamePrefetchTest::firstPictureIsReadWhileTheWindowIsShown()
{
    QFETCH(int, kind);
    TestEnvironment env;
    writeNames(env);
    PrefTonAusgabe = true;
    auto game = makeGame(kind);
    game->setGeometry(QRect(0, 0, 640, 480));

    game->startOpeningRead();
    game->prepareOpen();
    QVERIFY(!game->isVisible());
    QVERIFY(game->AktPic.isNull());
    QVERIFY(env.sound.played.isEmpty());
    const QString first = BildPfad.at(0);
    const QSize box = game->Bild->size() * game->Bild->devicePixelRatioF();
    PictureCache::waitForPrefetch();
    QVERIFY(PictureCache::holds(first, box));
    const qint64 read = LoadPic(first, box).image.cacheKey();

    game->show();
    game->Event_Open();
    QCOMPARE(game->AktPic.path, first);
    QCOMPARE(game->AktPic.image.size(), sizeOf("Apfel.png"));
    QCOMPARE(game->AktPic.image.cacheKey(), read);
    QCOMPARE(env.sound.played, QStringList { GetTonName(first, QStringLiteral("mp3")) });
    game->closeGame();
}

void GamePrefetchTest::readAheadAfterTheFirstPaint_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("cached");
    const QStringList drawnAhead { "Apfel.png", "Hase.png" };
    QTest::newRow("random: the next picture") << int(SpielartRandom) << drawnAhead;
    QTest::newRow("letter: the next picture") << int(SpielartLetter) << drawnAhead;
    QTest::newRow("keypress: a picture per key")
        << int(SpielartKeypress) << QStringList { "Apfel.png", "Bär.png", "hund.png" };
}

void GamePrefetchTest::readAheadAfterTheFirstPaint()
{
    QFETCH(int, kind);
    QFETCH(QStringList, cached);
    TestEnvironment env;
    auto game = openOnNames(kind, env);
    // Before the first paint only the shown picture has been read.
    QCOMPARE(cachedBytesOnceRead(), bytesOf({ "Apfel.png" }));

    QVERIFY(QTest::qWaitForWindowExposed(game.get()));
    QTRY_COMPARE_WITH_TIMEOUT(cachedBytesOnceRead(), bytesOf(cached), 5000);
    QCOMPARE(PictureCache::count(), cached.size());
    game->closeGame();
}

void GamePrefetchTest::nextPictureIsReadBeforeTheKey_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::newRow("random, any key") << int(SpielartRandom) << "x";
    QTest::newRow("letter, the right key") << int(SpielartLetter) << "a";
}

// Should have the picture a key brings in the cache before the key comes,
// and then read the one after it.
void GamePrefetchTest::nextPictureIsReadBeforeTheKey()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    TestEnvironment env;
    auto game = openOnNames(kind, env);
    QVERIFY(QTest::qWaitForWindowExposed(game.get()));
    QTRY_COMPARE_WITH_TIMEOUT(cachedBytesOnceRead(), bytesOf({ "Apfel.png", "Hase.png" }), 5000);

    // Colour, then the picture after the next.
    env.random.values = { 0.0, 0.3 };
    game->Event_KeyDown(key);
    QVERIFY(env.random.values.empty());
    QCOMPARE(QFileInfo(game->AktPic.path).fileName(), QStringLiteral("Hase.png"));
    QCOMPARE(game->AktPic.image.size(), sizeOf("Hase.png"));
    QCOMPARE(cachedBytesOnceRead(), bytesOf({ "Apfel.png", "Hase.png", "Auto.png" }));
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
