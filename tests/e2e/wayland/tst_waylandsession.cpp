// SPDX-License-Identifier: GPL-3.0-or-later
// The staged product started in a headless Wayland session as a desktop
// starts it (no platform chosen): it shows, plays every game, quits with
// its settings written, and keeps the compositor's own keys from the
// child while a game window is active, but not while a dialog is open.
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "WaylandSession.h"
#include "core/Resourcen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Drives the installed program from outside: key presses go in, and window data, screenshots, log
// output and the exit status come back. initTestCase must run first, as it stages the program and
// starts the session that several tests share; tests that need two outputs, other key rules or
// XWayland start a session of their own. Each test launches a new process with startProduct, waits
// for the state it needs, acts, and ends it with quit. Key presses go to the focused window, so
// the tests settle the focus before they type. Helpers that return text report the reason for a
// failure, and an empty text means success.
class WaylandSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startsPlaysAndQuits();
    void everyGameKindOpens_data();
    void everyGameKindOpens();
    void keysStayWithTheGame();
    void helpShowsOverTheGame();
    void everyOutputIsCovered();
    void keysNotHeldAreSaidOnce();
    void startsThroughXWayland();

private:
    // Starts the staged product in `session`; its window, or empty with
    // the reason in `why`.
    QJsonObject startProduct(const WaylandSession &session, QProcess &product, QString &why,
        const QProcessEnvironment &environment = {}) const;
    // Types Ctrl+X; the reason when the product did not end well.
    QString quit(const WaylandSession &session, QProcess &product) const;
    static QString quitKey();

    // Members are destroyed in reverse order, so the session goes first and the folder with the
    // staged program last.
    QTemporaryDir m_temp;
    QString m_program;
    WaylandSession m_session;
};

namespace {

// The four colours a game draws its background from.
bool isBackground(QRgb pixel)
{
    // The match is exact, with no tolerance. qRgb gives an alpha of 255, so the alpha of the pixel
    // is forced to 255 too: 0x00FAA993 becomes 0xFFFAA993, which equals qRgb(250, 169, 147).
    for (const QRgb colour :
        { qRgb(250, 169, 147), qRgb(193, 228, 235), qRgb(255, 249, 188), qRgb(226, 240, 136) })
        if (colour == (pixel | 0xff000000))
            return true;
    return false;
}

// Polls `check` for a few seconds: the compositor and the product answer
// in their own time.
template<typename Check> bool eventually(Check check, int timeout = 20000)
{
    // Counts only the pauses, not the time that the check itself takes, so a check that takes a
    // screenshot can stretch the wait well beyond the timeout. The default of 20000 allows 200
    // rounds, and 3000 allows 30.
    for (int waited = 0; waited < timeout; waited += 100) {
        if (check())
            return true;
        // Runs the event loop while it waits, which a plain sleep would not do.
        QTest::qWait(100);
    }
    // One more look after the last pause, so an answer that came within it still counts. With a
    // timeout of 0 this is the only look.
    return check();
}

// The product's debug line when the compositor passes its keys to the game.
constexpr char HeldLine[] = "the compositor passes its keys to the game";

// Waits until the product, whose output `said` collects, has said that line
// `times` times in all.
bool keysHeld(QProcess &product, QByteArray &said, qsizetype times = 1)
{
    // Reading takes the output out of the process, so the caller must keep one buffer for the
    // whole run and pass it each time. The count covers everything collected so far, not just what
    // is new: to wait for a further line, pass the old count plus one.
    return eventually([&] {
        said += product.readAll();
        return said.count(HeldLine) >= times;
    });
}

// Presses each of the compositor's bindings; the ones that fired.
QStringList bindingsThatFire(const WaylandSession &session)
{
    // Clears what earlier presses left behind, so that a trace found below comes from this round.
    session.forgetTraces();
    QStringList fired;
    for (const WaylandSession::Binding &binding : WaylandSession::bindings()) {
        const QString failed = session.press(binding);
        // A press that could not be made is returned as if it were a binding that fired. Callers
        // expect an empty list, so they fail and show the reason instead of taking silence for
        // success.
        if (!failed.isEmpty())
            return { failed };
        // That nothing fires cannot be polled for, so each binding gets a fixed time to leave its
        // trace. With a shorter wait, a late trace could be missed and the key wrongly count as
        // held.
        QTest::qWait(200);
        if (session.fired(binding))
            fired << binding.trace;
    }
    return fired;
}

} // namespace

// A skip in here skips every test of the class, so a machine without the tools reports no
// failures.
void WaylandSessionTest::initTestCase()
{
    const QString missing = WaylandSession::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Wayland session here: ") + missing));
    QVERIFY(m_temp.isValid());
    // QTemporaryDir makes a folder that only its owner can enter. Reading and entering are opened
    // to group and others, so that the program below it can be started by another account; writing
    // stays with the owner.
    QVERIFY(QFile::setPermissions(m_temp.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
    const QString prefix = m_temp.filePath(QStringLiteral("Tirolla"));
    const QString staged = stageProduct(prefix, QStringLiteral("Tirolla"));
    QVERIFY2(staged.isEmpty(), qPrintable(staged));
    m_program = QDir(prefix).filePath(QStringLiteral("Tirolla"));
    const QString failed = m_session.start({});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// The shortcut comes from the program's own resources, so the test follows a change there. The
// TestEnvironment has to exist while the text is read. Lower case matches the other letter keys
// pressed here, such as "f" and "o".
QString WaylandSessionTest::quitKey()
{
    TestEnvironment english;
    return Resourcen::MenueAblageBeendenShort().toLower();
}

// On failure the process may still be running, for example when it started but showed no window.
// Callers therefore set up their stopProcess guard before they call this.
QJsonObject WaylandSessionTest::startProduct(const WaylandSession &session, QProcess &product,
    QString &why, const QProcessEnvironment &environment) const
{
    // An empty environment stands for the session's own. One that is passed in replaces it
    // completely, so it should be built from session.environment(), as startsThroughXWayland does.
    QProcessEnvironment withLog = environment.isEmpty() ? session.environment() : environment;
    // Turns on the debug lines of the tirolla.platform category; keysHeld waits for a debug line
    // of the program.
    withLog.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tirolla.platform.debug=true"));
    session.startAsUser(product, m_program, {}, withLog);
    if (!product.waitForStarted()) {
        why = QStringLiteral("the product did not start");
        return {};
    }
    const QJsonObject window = session.waitForWindow(QStringLiteral("Tirolla"), product);
    if (window.isEmpty())
        why = QStringLiteral("no window titled Tirolla; the product said: ")
            + QString::fromLocal8Bit(product.readAll());
    return window;
}

QString WaylandSessionTest::quit(const WaylandSession &session, QProcess &product) const
{
    const QString typed = session.press({ QStringLiteral("ctrl") }, quitKey());
    if (!typed.isEmpty())
        return typed;
    if (!product.waitForFinished(30000))
        return QStringLiteral("the product did not quit on Ctrl+X; it said: ")
            + QString::fromLocal8Bit(product.readAll());
    if (product.exitStatus() != QProcess::NormalExit || product.exitCode() != 0)
        return QStringLiteral("the product ended with %1: %2")
            .arg(product.exitStatus() == QProcess::NormalExit ? product.exitCode() : -1)
            .arg(QString::fromLocal8Bit(product.readAll()));
    return {};
}

void WaylandSessionTest::startsPlaysAndQuits()
{
    const QString settings
        = QDir(m_session.folder(QStringLiteral("config"))).filePath(QStringLiteral("Tirolla.ini"));
    // Removes the file of an earlier run, so that finding it at the end proves that this run wrote
    // it.
    QFile::remove(settings);
    QProcess product;
    // A failed check returns from the test at once, and this guard then stops the program. It is
    // declared after the process, so it runs before the process object is destroyed.
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QJsonObject window = startProduct(m_session, product, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QCOMPARE(window.value(u"shell").toString(), QStringLiteral("xdg_shell"));
    QCOMPARE(window.value(u"fullscreen_mode").toInt(), 1);

    // The first picture on its colour, under the menu bar.
    QImage screen;
    // Looks near the bottom left corner, away from the menu bar: on a screen of 1920 by 1080 that
    // is the pixel (2, 1077). The last screenshot stays in the outer variable, and its size gives
    // the next point.
    QVERIFY2(eventually([&] {
        screen = m_session.screenshot();
        return !screen.isNull() && isBackground(screen.pixel(2, screen.height() - 3));
    }),
        "no background colour at the screen's bottom");
    const QPoint inMenuBar(screen.width() - 3, 3);
    // Shows that the menu bar covers this point at the start. Without it, the Ctrl+F check below
    // could pass although nothing had changed.
    QVERIFY(!isBackground(screen.pixel(inMenuBar)));

    QVERIFY(m_session.press({ QStringLiteral("ctrl") }, QStringLiteral("f")).isEmpty());
    QVERIFY2(eventually([&] { return isBackground(m_session.screenshot().pixel(inMenuBar)); }),
        "Ctrl+F did not hide the menu bar");
    // The same keys bring the menu bar back, so the steps after this start from the normal view.
    QVERIFY(m_session.press({ QStringLiteral("ctrl") }, QStringLiteral("f")).isEmpty());
    QVERIFY2(eventually([&] { return !isBackground(m_session.screenshot().pixel(inMenuBar)); }),
        "Ctrl+F did not show the menu bar again");

    QVERIFY(m_session.press({ QStringLiteral("ctrl") }, QStringLiteral("o")).isEmpty());
    TestEnvironment english;
    const QString dialog = Resourcen::Open00();
    QVERIFY2(!m_session.waitForWindow(dialog, product).isEmpty(), "Ctrl+O opened no dialog");
    // Where a grown-up clicks it: sway gives no focus to a window opened
    // over a full-screen one.
    QVERIFY(m_session.focus(dialog).isEmpty());
    QVERIFY(m_session.press({}, QStringLiteral("Escape")).isEmpty());
    QVERIFY2(m_session.waitUntilGone(dialog), "Escape did not close the dialog");
    // The focus has to be back on the game, or the Ctrl+X that quit types would go elsewhere.
    QCOMPARE(m_session.focusedTitle(), QStringLiteral("Tirolla"));

    const QString failed = quit(m_session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(QFileInfo(settings).isFile());
}

// The rows use only Set 1 and Set 2, the ones that come with pictures; the staging test requires
// Sets 3 to 5 to be empty.
void WaylandSessionTest::everyGameKindOpens_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("set");
    QTest::newRow("random") << 1 << 1;
    QTest::newRow("keypress") << 2 << 2;
    QTest::newRow("letter") << 3 << 2;
    QTest::newRow("pairs, small") << 4 << 1;
    QTest::newRow("pairs, big") << 5 << 2;
    QTest::newRow("numbers") << 6 << 1;
}

// Should: each game window shows and paints in the session; the counting
// game paints no background colour, the others do.
void WaylandSessionTest::everyGameKindOpens()
{
    QFETCH(int, kind);
    QFETCH(int, set);
    const QString settings
        = QDir(m_session.folder(QStringLiteral("config"))).filePath(QStringLiteral("Tirolla.ini"));
    {
        // The braces end this environment before the program starts, so it covers only the writing
        // of the settings.
        TestEnvironment writer;
        QVERIFY(writePrefs(settings, kind, set));
    }
    // Must come after the file is written and before the program starts and reads it.
    m_session.handOver(settings);
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QJsonObject window = startProduct(m_session, product, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QCOMPARE(window.value(u"fullscreen_mode").toInt(), 1);
    QVERIFY2(eventually([&] {
        const QImage screen = m_session.screenshot();
        if (screen.isNull())
            return false;
        // Painted: more than the compositor's empty black.
        const QRgb middle = screen.pixel(screen.width() / 2, screen.height() / 2);
        // Either point is enough, as a game may leave one of them black. The background qRgb(250,
        // 169, 147) has a grey value of 193, while pure black gives 0.
        return qGray(middle) > 0 || qGray(screen.pixel(3, screen.height() - 3)) > 0;
    }),
        "the game window painted nothing");
    const QString failed = quit(m_session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Leaves no chosen game behind for the tests that follow in the shared session.
    QFile::remove(settings);
}

void WaylandSessionTest::keysStayWithTheGame()
{
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    QVERIFY2(!startProduct(m_session, product, why).isEmpty(), qPrintable(why));
    QVERIFY(eventually([&] { return m_session.focusedTitle() == u"Tirolla"; }));
    // The keys are asked for once the first picture is painted.
    QByteArray said;
    QVERIFY2(keysHeld(product, said), said.constData());

    // A failed check in here leaves only the lambda: the test is marked as failed, but its later
    // steps still run. The focus is compared as well, since a key that got through could have
    // moved it.
    const auto noneFire = [&](const char *when) {
        const QStringList fired = bindingsThatFire(m_session);
        QVERIFY2(fired.isEmpty(),
            qPrintable(QStringLiteral("%1 reached the compositor %2")
                           .arg(fired.join(QStringLiteral(", ")), QLatin1String(when))));
        QCOMPARE(m_session.focusedTitle(), QStringLiteral("Tirolla"));
    };
    noneFire("with the menu bar shown");
    QVERIFY(m_session.press({ QStringLiteral("ctrl") }, QStringLiteral("f")).isEmpty());
    noneFire("with the menu bar hidden");
    QVERIFY(m_session.press({ QStringLiteral("ctrl") }, QStringLiteral("f")).isEmpty());

    // Under a dialog the desktop's keys are the grown-up's again.
    said += product.readAll();
    // Counted before the dialog opens, so that the wait after it closes needs a new line. If the
    // line has come once so far, that wait ends at the second.
    const qsizetype held = said.count(HeldLine);
    QVERIFY(m_session.press({ QStringLiteral("ctrl") }, QStringLiteral("o")).isEmpty());
    TestEnvironment english;
    const QString dialog = Resourcen::Open00();
    QVERIFY(!m_session.waitForWindow(dialog, product).isEmpty());
    QVERIFY(m_session.focus(dialog).isEmpty());
    const WaylandSession::Binding &superReturn = WaylandSession::bindings().first();
    // The rounds above pressed this binding too, so old traces are cleared before it is expected
    // to fire.
    m_session.forgetTraces();
    QVERIFY(m_session.press(superReturn).isEmpty());
    QVERIFY2(eventually([&] { return m_session.fired(superReturn); }, 3000),
        "the compositor's key did not reach it with the dialog open");
    QVERIFY(m_session.press({}, QStringLiteral("Escape")).isEmpty());
    QVERIFY(m_session.waitUntilGone(dialog));
    // The keys come back some time after the dialog has gone. Pressing the bindings before the
    // program reports it would test the gap in between.
    QVERIFY2(keysHeld(product, said, held + 1), said.constData());
    noneFire("after the dialog closed");

    const QString failed = quit(m_session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// Should: F1 shows the help over the full-screen game, not hidden behind
// it; in the help the desktop's keys are the grown-up's.
void WaylandSessionTest::helpShowsOverTheGame()
{
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    QVERIFY2(!startProduct(m_session, product, why).isEmpty(), qPrintable(why));
    QVERIFY(eventually([&] { return m_session.focusedTitle() == u"Tirolla"; }));
    QTest::qWait(1000);
    QVERIFY(m_session.press({}, QStringLiteral("F1")).isEmpty());
    TestEnvironment english;
    const QString title = Resourcen::ResHelpTitel();
    const QJsonObject help = m_session.waitForWindow(title, product);
    QVERIFY2(!help.isEmpty(), "F1 opened no help window");
    // Being listed is not enough, as a window behind a full-screen one is listed too; its visible
    // flag has to turn true.
    QVERIFY(eventually([&] { return m_session.window(title).value(u"visible").toBool(); }));
    QVERIFY(m_session.focus(title).isEmpty());
    const WaylandSession::Binding &superReturn = WaylandSession::bindings().first();
    m_session.forgetTraces();
    QVERIFY(m_session.press(superReturn).isEmpty());
    QVERIFY(eventually([&] { return m_session.fired(superReturn); }, 3000));

    // The help is still open and has the focus, so the game needs it back before quit types its
    // keys.
    QVERIFY(m_session.focus(QStringLiteral("Tirolla")).isEmpty());
    const QString failed = quit(m_session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// Should: with two outputs, the second shows the game's colour, the game
// keeps the focus and the compositor's keys stay held.
void WaylandSessionTest::everyOutputIsCovered()
{
    // The number of outputs is set when a session starts, so the shared one cannot serve here. It
    // is declared before the process, so the program is stopped before the session is destroyed.
    WaylandSession session;
    WaylandSession::Options options;
    options.outputs = 2;
    const QString started = session.start(options);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    QVERIFY2(!startProduct(session, product, why).isEmpty(), qPrintable(why));
    const QStringList outputs { QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-2") };
    // Sorted, so that the order in which the compositor lists the outputs does not matter. An
    // output listed twice would still fail the comparison.
    const auto covered = [&] {
        QStringList on = session.fullScreenOn(QStringLiteral("Tirolla"));
        on.sort();
        return on;
    };
    QVERIFY2(eventually([&] { return covered() == outputs; }), qPrintable(covered().join(u' ')));
    // The cover is on the output that the game is not on.
    const QString cover = outputs.at(session.focusedOutput() == outputs.at(0) ? 1 : 0);
    // The middle of the second output must have a background colour, which tells a painted cover
    // from an empty window.
    QVERIFY(eventually([&] {
        const QImage second = session.screenshot(cover);
        return !second.isNull()
            && isBackground(second.pixel(second.width() / 2, second.height() / 2));
    }));
    QCOMPARE(session.focusedTitle(), QStringLiteral("Tirolla"));
    QByteArray said;
    QVERIFY2(keysHeld(product, said), said.constData());
    const QStringList fired = bindingsThatFire(session);
    QVERIFY2(fired.isEmpty(), qPrintable(fired.join(QStringLiteral(", "))));
    const QString failed = quit(session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// Should: where the compositor does not let the game have its keys, the
// log says so in one line, and only once.
void WaylandSessionTest::keysNotHeldAreSaidOnce()
{
    WaylandSession session;
    WaylandSession::Options options;
    // Turns round the condition of keysStayWithTheGame: here the bindings are meant to reach the
    // compositor while the game is active.
    options.keysForPrograms = false;
    const QString started = session.start(options);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    QVERIFY2(!startProduct(session, product, why).isEmpty(), qPrintable(why));
    QByteArray said;
    const QByteArray line = "Keys are not held: sway has not let Tirolla have its keys";
    QVERIFY2(eventually(
                 [&] {
                     said += product.readAll();
                     return said.contains(line);
                 },
                 20000),
        said.constData());
    const WaylandSession::Binding &superReturn = WaylandSession::bindings().first();
    // This is the first press in a new session, so there are no old traces to clear.
    QVERIFY(session.press(superReturn).isEmpty());
    QVERIFY(eventually([&] { return session.fired(superReturn); }, 3000));
    // A dialog and back: asked again, not said again.
    QVERIFY(session.press({ QStringLiteral("ctrl") }, QStringLiteral("o")).isEmpty());
    TestEnvironment english;
    const QString dialog = Resourcen::Open00();
    QVERIFY(!session.waitForWindow(dialog, product).isEmpty());
    QVERIFY(session.focus(dialog).isEmpty());
    QVERIFY(session.press({}, QStringLiteral("Escape")).isEmpty());
    QVERIFY(session.waitUntilGone(dialog));
    // A second line would come only after the focus returns, and its absence cannot be polled for,
    // so the test waits a fixed time before it quits.
    QTest::qWait(9000);

    const QString failed = quit(session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Adds what was written up to the end, so the count below covers the whole run. It looks for
    // the start of the line only, so a second one with another reason would count too.
    said += product.readAll();
    QCOMPARE(said.count("Keys are not held"), 1);
}

void WaylandSessionTest::startsThroughXWayland()
{
    // Skips this test alone; the others do not need Xwayland.
    if (QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty())
        QSKIP("no Xwayland (package xwayland)");
    WaylandSession session;
    WaylandSession::Options options;
    options.xwayland = true;
    const QString started = session.start(options);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    // Checked before the program starts, so that a missing X display is not mistaken for a fault
    // of the program.
    QVERIFY2(!session.xDisplay().isEmpty(), "sway started no XWayland");
    QProcessEnvironment environment = session.environment();
    // Makes Qt use X11 although a Wayland session is there. The value is set in a copy, and
    // startProduct adds its logging rule to that.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QJsonObject window = startProduct(session, product, why, environment);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QCOMPARE(window.value(u"shell").toString(), QStringLiteral("xwayland"));
    QVERIFY(eventually([&] { return session.focusedTitle() == u"Tirolla"; }));
    QTest::qWait(1000);
    const QString failed = quit(session, product);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Nothing has read the output before this on a good run, so the message is found even if it
    // came right at the start.
    QVERIFY(QString::fromLocal8Bit(product.readAll()).contains(u"runs through XWayland"));
}

// The windows belong to the started program, so the test itself needs only a QCoreApplication and
// no display.
QTEST_GUILESS_MAIN(WaylandSessionTest)
#include "tst_waylandsession.moc"
