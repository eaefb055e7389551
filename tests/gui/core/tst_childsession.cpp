// SPDX-License-Identifier: GPL-3.0-or-later
// The child's own session: the grown-up's shortcuts and the Quit button act
// only when held for the hold time with no other key down.
#include "core/ChildSession.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Checks that a grown-up's command works only after a long, undisturbed hold, using one small
// window that counts what gets through. Setup first tries the shortcut in an ordinary session and
// then switches the child session on, which stays on for all later tests. Key tests play short
// scripts of presses and waits; the button test holds the mouse for a given time. This wait
// exceeds the hold time by 400 ms so that a slow timer does not decide the result.
constexpr int Longer = ChildSession::HoldTime + 400;

// A window with a Ctrl+X command and a Quit button, as a game window has.
class Window final : public QWidget
{
public:
    Window()
    {
        resize(400, 300);
        quit.setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
        // An action's shortcut works only once the action belongs to a widget.
        addAction(&quit);
        connect(&quit, &QAction::triggered, this, [this] { ++quits; });
        button.setObjectName(QStringLiteral("EndeButton"));
        button.setGeometry(300, 200, 56, 51);
        button.installEventFilter(&counter);
    }

    // Counts the presses that reach the button.
    class PressCounter : public QObject
    {
    public:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
        int presses = 0;
    };

    QAction quit;
    int quits = 0;
    // Both a member and a child of the window. Members are destroyed before the QWidget base, so
    // the button has left the child list by then and is not deleted twice.
    QWidget button { this };
    PressCounter counter;
};

} // namespace

class ChildSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void shortcutActsOnlyWhenHeld_data();
    void shortcutActsOnlyWhenHeld();
    void quitButtonActsOnlyWhenHeld_data();
    void quitButtonActsOnlyWhenHeld();

private:
    // Shared by all tests, so each one resets the counter it reads before it acts.
    Window m_window;
};

void ChildSessionTest::initTestCase()
{
    // Arguments without the session option must leave the session off, which the immediate
    // shortcut below depends on.
    QVERIFY(!ChildSession::begin({ QStringLiteral("-platform"), QStringLiteral("offscreen") }));
    QVERIFY(!ChildSession::active());
    // An ordinary session: the shortcut acts at once.
    m_window.show();
    m_window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_window));
    // Sent to the QWindow, so the key enters as a window system event and takes the normal
    // shortcut route.
    QTest::keyClick(m_window.windowHandle(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_window.quits, 1);
    m_window.quits = 0;

    QVERIFY(ChildSession::begin({ QLatin1String(ChildSession::Option) }));
    QVERIFY(ChildSession::active());
}

// Every script releases each key it presses. A key left down would count as another key in the
// next row and spoil its hold.
void ChildSessionTest::shortcutActsOnlyWhenHeld_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("quits");
    // Steps: c/C Ctrl down/up, x/X the key down/up, a/A another key, w a wait.
    QTest::newRow("a quick press") << "cxXC w" << 0;
    QTest::newRow("held") << "cx w XC" << 1;
    QTest::newRow("another key meanwhile") << "cx aA w XC" << 0;
    QTest::newRow("another key down before") << "a cx w XCA" << 0;
    QTest::newRow("Ctrl let go meanwhile") << "cx C w X" << 0;
    // Ctrl+X goes down twice, each time with A pressed or released in between, so even the long
    // wait at the end must not trigger the command.
    QTest::newRow("mashing") << "acxAaXCAcxaA w XC" << 0;
}

void ChildSessionTest::shortcutActsOnlyWhenHeld()
{
    QFETCH(QString, steps);
    QFETCH(int, quits);
    QWindow *window = m_window.windowHandle();
    m_window.quits = 0;
    bool ctrl = false;
    for (const QChar step : steps) {
        // Taken before the step changes the Ctrl state: in "cx" the X carries Ctrl, while in "cx C
        // w X" the final X is released without it.
        const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        switch (step.unicode()) {
        case 'c':
            QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
            ctrl = true;
            break;
        case 'C':
            QTest::keyRelease(window, Qt::Key_Control);
            ctrl = false;
            break;
        case 'x':
            QTest::keyPress(window, Qt::Key_X, modifiers);
            break;
        case 'X':
            QTest::keyRelease(window, Qt::Key_X, modifiers);
            break;
        case 'a':
            QTest::keyPress(window, Qt::Key_A, modifiers);
            break;
        case 'A':
            QTest::keyRelease(window, Qt::Key_A, modifiers);
            break;
        case 'w':
            QTest::qWait(Longer);
            break;
        default:
            // A space in a script ends up here as a short pause, far less than the wait for w.
            QTest::qWait(100);
        }
    }
    // Leaves time for a late trigger, so that a command wrongly fired after the last release is
    // still counted.
    QTest::qWait(100);
    QCOMPARE(m_window.quits, quits);
}

void ChildSessionTest::quitButtonActsOnlyWhenHeld_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("presses");
    QTest::newRow("a click") << 100 << 0;
    QTest::newRow("held") << Longer << 1;
}

// Either row takes the length of Longer in total. After the 100 ms click the remaining wait shows
// that no delayed press arrives, and the held row must deliver exactly one press, not two.
void ChildSessionTest::quitButtonActsOnlyWhenHeld()
{
    QFETCH(int, held);
    QFETCH(int, presses);
    m_window.counter.presses = 0;
    const QPoint centre = m_window.button.rect().center();
    QTest::mousePress(&m_window.button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::qWait(held);
    QTest::mouseRelease(&m_window.button, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::qWait(Longer - held);
    QCOMPARE(m_window.counter.presses, presses);
}

QTEST_MAIN(ChildSessionTest)
#include "tst_childsession.moc"
