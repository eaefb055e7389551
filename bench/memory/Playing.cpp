// SPDX-License-Identifier: GPL-3.0-or-later
#include "Playing.h"
#include "BenchSeams.h"
#include "PictureProbe.h"
#include "core/Menu.h"
#include "core/QtSoundBackend.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "core/SoundPool.h"
#include "core/Translations.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameMemory.h"
#include "games/GameNumbers.h"
#include "games/GameRandom.h"
#include "shell/App.h"
#include "shell/Wiring.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// Pause after each event: a quick child, with the background reads running
// beside the game as they would.
constexpr int PaceMs = 20;

} // namespace

namespace {

// Plays one game by sending events to the application's current game window. play() picks a step
// method by kind, and each step reads the game's own state, such as the right letter or the open
// cards, to choose its next event. Timer actions are called directly in place of waiting for the
// timers.
class Player
{
public:
    explicit Player(app &application)
        : m_app(application)
    { }
    void play(const QString &kind, int events);

private:
    // Runs the event loop while waiting, so repaints and timers get their turn between events.
    void settle() { QTest::qWait(PaceMs); }
    GameWindow *window() const { return m_app.currentGameWindow(); }
    QWidget *keyTarget() const;
    void key(QChar c);
    void click(QWidget *target, QPoint at);
    void pictureStep(int i);
    void letterStep(int i);
    void pairsStep();
    void countingStep(int i);

    app &m_app;
    // The fixed seed gives the same sequence of draws in each child.
    QRandomGenerator m_events { 7u };
};

QWidget *Player::keyTarget() const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus widget counts only when it lies in the game window; otherwise the window itself
    // gets the key.
    return focus && focus->window() == window() ? focus : window();
}

void Player::key(QChar c)
{
    // Expects a letter from A to Z or a digit: 'c' becomes Key_A + 2, while the event's text stays
    // the lower-case "c".
    const Qt::Key code = c.isLetter() ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - u'A'))
                                      : Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
    QTest::sendKeyEvent(QTest::Click, keyTarget(), code, QString(c), {});
}

void Player::click(QWidget *target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

// Random and keypress: the whole alphabet, clicks on the picture and the
// repetition timer's ticks.
void Player::pictureStep(int i)
{
    // The cast holds because play() sends only the random and keypress kinds here.
    auto *game = static_cast<AutoPlayGame *>(window());
    switch (i % 10) {
    case 6:
    case 7:
        // The divisor is 2 or 3, so the two clicks fall on different points between the top left
        // corner and the centre.
        click(game->Bild, game->Bild->rect().center() / (i % 10 - 4));
        break;
    case 8:
        game->AutoPlay_Action();
        break;
    case 9:
        key(QChar(u'0' + i % 10));
        break;
    default:
        // 7 has no common factor with 26, so the steps reach different letters before repeating.
        // Adding i / 26 shifts each round by one, since the other cases take some of the turns: 4
        // gives 'c', and 30, the same place in the next round, gives 'd'.
        key(QChar(u'a' + (i * 7 + i / 26) % 26));
    }
}

// Wrong letters, clicks that take the cross away, the timer doing it, and
// right letters that bring the next picture.
void Player::letterStep(int i)
{
    auto *game = static_cast<GameLetter *>(window());
    // Read anew at each step, because a right key changes the picture and with it the letter.
    const QChar right = game->BildTaste.at(0).toLower();
    switch (i % 4) {
    case 0:
        // The letter after the right one is wrong: 'd' for 'c', and 'a' for 'z'.
        key(right == u'z' ? u'a' : QChar(right.unicode() + 1));
        break;
    case 1:
        click(game->Bild, game->Bild->rect().center());
        break;
    case 2:
        // The timer is stopped first so that its action does not run a second time. With no timer
        // running, the right key is pressed instead.
        if (game->ShowAnswer.isActive()) {
            game->ShowAnswer.stop();
            game->ShowAnswer_Action();
            break;
        }
        [[fallthrough]];
    default:
        key(right);
    }
}

// Mostly the partner of the open card, sometimes a wrong one turned back by
// the timer; a finished board is dealt anew by the next click.
void Player::pairsStep()
{
    auto *game = static_cast<GameMemory *>(window());
    const MemoryBoard &board = game->board;
    // Two open cards are waiting for the timer, so this step does its work and opens no card.
    if (board.CalcOffenAnzahl() == 2) {
        game->ShowAnswer.stop();
        game->ShowAnswer_Action();
        return;
    }
    QList<int> closed;
    int partner = -1;
    // Only a single open card has a partner to look for; -1 switches the search off.
    const int open = board.CalcOffenAnzahl() == 1 ? board.GetLetztOffen() : -1;
    for (int c = 0; c < board.MemoryAnzahl; ++c) {
        // Skipping face-up cards also keeps the open card from being found as its own partner.
        if (board.isFaceUp(c))
            continue;
        closed << c;
        if (open >= 0 && board.Bilder.at(c) == board.Bilder.at(open))
            partner = c;
    }
    // With no closed card left the board is finished, and a click on card 0 serves to deal the
    // next one.
    int card = closed.isEmpty() ? 0 : closed.at(m_events.bounded(int(closed.size())));
    // With a partner known, 7 draws in 10 take it; the others keep the random card, which may
    // happen to be the partner too.
    if (partner >= 0 && m_events.bounded(10) < 7)
        card = partner;
    click(game->Bild.at(card), game->Bild.at(card)->rect().center());
}

// Wrong buttons, right buttons and right digits, and the timer's tick.
void Player::countingStep(int i)
{
    auto *game = static_cast<GameNumbers *>(window());
    const int right = game->AktZahl;
    switch (i % 4) {
    case 0: {
        // For 1 to 9 this is another number in the same range: 3 gives 4, and 9 gives 1. A button
        // that is hidden is not clicked, and the step then does nothing.
        const int wrong = right % 9 + 1;
        if (game->RateZahl.at(wrong)->isVisible())
            click(game->RateZahl.at(wrong), game->RateZahl.at(wrong)->rect().center());
        break;
    }
    case 1:
        click(game->RateZahl.at(right), game->RateZahl.at(right)->rect().center());
        break;
    case 2:
        key(QChar(u'0' + right));
        break;
    default:
        game->ShowAnswer.stop();
        game->ShowAnswer_Action();
    }
}

// The event halfway through is spent on the full-screen switch, so the peak covers play before and
// after it: with 200 events, number 100 switches. Random and keypress share the last branch.
void Player::play(const QString &kind, int events)
{
    for (int i = 0; i < events; ++i) {
        if (i == events / 2)
            toggleFullScreen(window());
        else if (kind == QLatin1String("letter"))
            letterStep(i);
        else if (kind.startsWith(QLatin1String("pairs")))
            pairsStep();
        else if (kind == QLatin1String("counting"))
            countingStep(i);
        else
            pictureStep(i);
        settle();
    }
}

} // namespace

QString writeScreenConfig(const QString &folder, QSize screen)
{
    const QString path = QDir(folder).filePath(
        QStringLiteral("screen-%1x%2.json").arg(screen.width()).arg(screen.height()));
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral(R"({ "screens": [ { "name": "bench", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96, "dpr": 1 } ] })")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8());
    // The commit also fails after a failed open or write, so the one check covers all three.
    return file.commit() ? path : QString();
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    // Searched by hand because the application object has to exist before the parser processes the
    // arguments.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--play") == 0)
            return std::make_unique<QApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

QList<QCommandLineOption> childOptions()
{
    return {
        { QStringLiteral("play"), QStringLiteral("Child: play this game kind."),
            QStringLiteral("kind") },
        { QStringLiteral("app"), QStringLiteral("Child: the folder holding \"Set 1\"."),
            QStringLiteral("folder") },
        { QStringLiteral("no-cache"), QStringLiteral("Child: no picture cache.") },
    };
}

std::optional<QByteArray> runChild(const QString &screenConfig, const QStringList &arguments)
{
    // Removed when this function returns, by which time the child has ended. Each child so starts
    // without settings from an earlier one.
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(
        QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screenConfig);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess child;
    child.setProcessEnvironment(env);
    // The child's messages go straight to the console, leaving its standard output to the result
    // lines the caller parses.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // Waits without a time limit. A child that cannot start, crashes or returns a code other than
    // 0 gives no output.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput();
}

QSize sizeOption(const QCommandLineParser &args, const QString &name)
{
    const QStringList size = args.value(name).split(u'x');
    // "1920x1080" gives 1920 by 1080. A missing or unreadable part becomes 0, so callers can test
    // the size with isEmpty().
    return QSize(size.value(0).toInt(), size.value(1).toInt());
}

void toggleFullScreen(GameWindow *game)
{
    game->menu()->item(QStringLiteral("AblageFullscreen"))->trigger();
}

qint32 kindNumber(const QString &kind)
{
    static const QHash<QString, qint32> kinds {
        { QStringLiteral("random"), SpielartRandom },
        { QStringLiteral("keypress"), SpielartKeypress },
        { QStringLiteral("letter"), SpielartLetter },
        { QStringLiteral("pairs-small"), SpielartMemoryKlein },
        { QStringLiteral("pairs-big"), SpielartMemoryGross },
        { QStringLiteral("counting"), SpielartNumbers },
    };
    // Callers take 0 for an unknown name, so no kind in the table may have that number.
    return kinds.value(kind, 0);
}

namespace {

// The floor: a process of the same binary with one full-screen window
// painted, and nothing of the game.
int playFloor()
{
    class Plain : public QWidget
    {
    protected:
        void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::yellow); }
    } window;
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    // Gives the window time to be shown and painted before the peak is taken.
    QTest::qWait(1000);
    std::printf("peak %lld\n", peakRssKiB());
    return 0;
}

} // namespace

qint64 peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Read in one go, since files under /proc report a size of 0. From "VmHWM:   123456 kB" the
    // label is cut off and the first field, 123456, is taken.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool openThroughApp(app &tirolla, qint32 kind, bool sound)
{
    // Chosen in the preferences, then opened as at start-up.
    tirolla.SetInitialDaten();
    PrefZeigeEnde = true;
    PrefTonAusgabe = sound;
    AktSpielart = kind;
    AktSpielset = 1;
    tirolla.SchreibePref();
    resetSharedState();
    tirolla.Event_Open();
    if (!tirolla.currentGameWindow()) {
        std::fprintf(stderr, "no game window\n");
        return false;
    }
    return true;
}

int playGame(const PlayOptions &options)
{
    if (options.kind == QLatin1String("floor"))
        return playFloor();
    const qint32 kind = kindNumber(options.kind);
    if (kind == 0) {
        std::fprintf(stderr, "unknown game kind %s\n", qPrintable(options.kind));
        return 2;
    }
    // The seams and the sound pool are declared before the application object, so they are
    // destroyed after it.
    BenchSeams seams(options.appFolder);
    // Sounds through the program's own pool and Qt Multimedia, as the
    // product wires them (linked in here, where the product loads a module).
    SoundPool sound(&qtSoundBackend());
    Seams::setSound(&sound);
    // Set before the game opens, so no picture is cached even at the start.
    if (!options.cache)
        PictureCache::setCapacity(0);
    installTranslations();
    app tirolla;
    WireAfterFirstPaint(tirolla);
    if (!openThroughApp(tirolla, kind))
        return 2;
    QTest::qWait(200);
    Player(tirolla).play(options.kind, options.events);
    // Lets the background reads finish, so that their memory counts in the peak.
    PictureCache::waitForPrefetch();
    QTest::qWait(100);
    const QSize shown = tirolla.currentGameWindow()->size();
    std::fprintf(stderr,
        "%s: %d events in a %d x %d window, %d pictures held, %lld KiB in the cache\n",
        qPrintable(options.kind), options.events, shown.width(), shown.height(),
        PictureCache::count(), PictureCache::usedBytes() / 1024);
    // Printed before the game closes, so closing adds nothing to the figure. The parent looks for
    // the word "peak" in this line.
    std::printf("peak %lld\n", peakRssKiB());
    std::fflush(stdout);
    tirolla.SchliesseSpiel();
    tirolla.Event_Close();
    // Cleared while the pool still exists, so the seam does not keep a pointer to a destroyed
    // object.
    Seams::setSound(nullptr);
    return 0;
}
