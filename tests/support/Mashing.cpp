// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mashing.h"
#include "TestSeams.h"
#include "core/Menu.h"
#include "core/Shared.h"
#include "core/SoundPool.h"
#include "games/GameKeypress.h"
#include "games/GameLetter.h"
#include "games/GameMemory.h"
#include "games/GameNumbers.h"
#include "games/GameRandom.h"
#include "shell/App.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

// Plays a game as a small child at the keyboard might: random keys, clicks, timers, resizes and
// restarts, with the game's state checked after each event. mashGame installs a seeded random
// source and a counting sound player, starts the game and hands it to Mashing::run, which repeats
// step(), event processing and check(). Each action notes itself in m_what before it acts, so a
// failed check can name the event that led to it. A closed window must pass checkClosed, which
// relies on mashGame's two doubles being installed.
PaintCounter::PaintCounter()
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

// Installed on the application object, the filter sees paint events for widgets of whatever
// window. It returns false so that the events still reach their receivers.
bool PaintCounter::eventFilter(QObject *, QEvent *event)
{
    paints += event->type() == QEvent::Paint ? 1 : 0;
    return false;
}

// Looked up afresh on each call, because restart() replaces the window and a kept pointer would
// dangle.
GameWindow *Mashing::window() const
{
    return m_app.currentGameWindow();
}

// Stops at the first check that fails. The counter is a member because SOAK_VERIFY reports it, so
// events are numbered from 0.
bool Mashing::run(quint64 count)
{
    for (m_event = 0; m_event < count; ++m_event) {
        step();
        // Work the step has posted, such as repaints, is done before check() looks at the state.
        QCoreApplication::processEvents();
        if (!check())
            return false;
    }
    return true;
}

void Mashing::step()
{
    // One draw from 0 to 999 picks the action, and the limits must rise from branch to branch.
    // Keys take 45 %, clicks anywhere 20 %, controls 15 %, right answers 5 %, timers 10 %, full
    // screen 2 % and resizes 2.9 %. Only a roll of 999 restarts, about once in a thousand events.
    const int roll = int(m_events.bounded(1000));
    if (roll < 450)
        pressKey();
    else if (roll < 650)
        clickSomewhere();
    else if (roll < 800)
        clickControl();
    else if (roll < 850)
        answerRight();
    else if (roll < 950)
        fireTimer();
    else if (roll < 970) {
        m_what = QStringLiteral("full-screen command");
        // The action is triggered directly, so this does not depend on the menu bar being shown.
        // check() then compares the bar with PrefVollbild.
        window()->menu()->item(QStringLiteral("AblageFullscreen"))->trigger();
    } else if (roll < 999)
        resize();
    else
        restart();
}

Key Mashing::randomKey()
{
    static const QString printable = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyz0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~äöüßéñ€");
    static const Qt::Key named[] = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
        Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return, Qt::Key_Enter,
        Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backspace, Qt::Key_Delete,
        Qt::Key_Insert, Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12,
        Qt::Key_Print, Qt::Key_Pause, Qt::Key_Menu };
    // Not Alt alone: pressed and released by itself it hands the keys to
    // the menu bar, whose menus are the grown-up's (see clickSomewhere).
    static const Qt::Key bare[] = { Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta, Qt::Key_AltGr,
        Qt::Key_CapsLock, Qt::Key_NumLock };

    // Of 100 draws, 55 give a character, 20 a named key, 10 a bare modifier, 3 Ctrl+F, 1 Ctrl+?
    // and the last 11 a chord.
    const int sort = int(m_events.bounded(100));
    if (sort < 55) { // a character, sometimes with Shift
        const QChar c = printable.at(m_events.bounded(printable.size()));
        const bool shift = m_events.bounded(3) == 0;
        // Upper-casing a QString can lengthen it: ß becomes SS, so one key press may carry two
        // characters of text.
        const QString text = shift ? QString(c).toUpper() : QString(c);
        // Qt's codes for Latin letters and digits follow the character: c gives Key_A + 2, which
        // is Key_C. The others use the code point of the upper-case character, so ä gives 0xC4,
        // Key_Adiaeresis.
        const Qt::Key key = c.isLetter() && c.unicode() < 128
            ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'))
            : c.isDigit() ? Qt::Key(Qt::Key_0 + (c.unicode() - '0'))
                          : Qt::Key(c.toUpper().unicode());
        return { key, text, shift ? Qt::ShiftModifier : Qt::NoModifier };
    }
    if (sort < 75)
        return { named[m_events.bounded(int(std::size(named)))], QString(), Qt::NoModifier };
    if (sort < 85)
        return { bare[m_events.bounded(int(std::size(bare)))], QString(), Qt::NoModifier };
    // Shortcuts and chords: Ctrl, Alt or Meta with a letter. Ctrl+O (choose
    // game) and Ctrl+X (quit) stay out; Ctrl+F (full screen) and Ctrl+?
    // (help, without an archive here) are in.
    if (sort < 88)
        return { Qt::Key_F, QStringLiteral("\x06"), Qt::ControlModifier };
    if (sort < 89)
        return { Qt::Key_Question, QStringLiteral("?"), Qt::ControlModifier | Qt::ShiftModifier };
    const Qt::KeyboardModifiers chords[] = { Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier,
        Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier };
    const Qt::KeyboardModifiers modifiers = chords[m_events.bounded(int(std::size(chords)))];
    char letter = char('A' + m_events.bounded(26));
    // Applies to each chord that contains Ctrl, with Shift or Alt as well. With Alt or Meta alone,
    // O and X stay as drawn.
    if ((modifiers & Qt::ControlModifier) && (letter == 'O' || letter == 'X'))
        letter = 'P';
    // Ctrl alone turns a letter into its control character: F gives 'F' - 'A' + 1 = 6, the same
    // text as the Ctrl+F above. Alt alone gives the small letter, and the remaining chords carry
    // no text.
    const QString text = modifiers == Qt::ControlModifier ? QString(QChar(letter - 'A' + 1))
        : modifiers == Qt::AltModifier                    ? QString(QChar(letter).toLower())
                                                          : QString();
    return { Qt::Key(Qt::Key_A + (letter - 'A')), text, modifiers };
}

// Keys go to the focused widget only if it belongs to the game's window. With no focus, or focus
// elsewhere, the window itself gets them.
QWidget *Mashing::keyTarget() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() == window() ? focus : window();
}

void Mashing::pressKey()
{
    const Key key = randomKey();
    // The text is logged as the hex of its UTF-8 bytes, so control characters stay readable:
    // Ctrl+F shows as 06, ä as c3a4.
    m_what = QStringLiteral("key %1 text %2 modifiers %3")
                 .arg(int(key.key), 0, 16)
                 .arg(QString::fromLatin1(key.text.toUtf8().toHex()))
                 .arg(int(key.modifiers), 0, 16);
    QTest::sendKeyEvent(QTest::Press, keyTarget(), key.key, key.text, key.modifiers);
    // The target is looked up again, because the press may have moved the focus, as Tab does.
    QTest::sendKeyEvent(QTest::Release, keyTarget(), key.key, key.text, key.modifiers);
}

void Mashing::click(QWidget *target, QPoint at)
{
    // The left button stands three times among five entries, so it gets 60 % of the clicks and the
    // other two 20 % each.
    static const Qt::MouseButton buttons[]
        = { Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton };
    const Qt::MouseButton button = buttons[m_events.bounded(int(std::size(buttons)))];
    // Written before the click, while the target surely still exists.
    m_what = QStringLiteral("click %1 at %2,%3 on %4")
                 .arg(int(button))
                 .arg(at.x())
                 .arg(at.y())
                 .arg(QString::fromLatin1(target->metaObject()->className()));
    if (m_events.bounded(10) == 0)
        QTest::mouseDClick(target, button, {}, at);
    else
        QTest::mouseClick(target, button, {}, at);
}

// Anywhere below the menu bar: its menus lead to the dialogs and Quit,
// which are the grown-up's, like their shortcuts.
void Mashing::clickSomewhere()
{
    GameWindow *game = window();
    // Coordinates are the game window's. qMax keeps the range at least one wide, so an empty area
    // gives its top left corner.
    const QRect area = game->clientArea()->geometry();
    const QPoint at(area.x() + int(m_events.bounded(qMax(1, area.width()))),
        area.y() + int(m_events.bounded(qMax(1, area.height()))));
    // childAt finds nothing where no visible child lies. Then, or when the hit is in the menu bar,
    // the window itself is clicked, and mapFrom leaves the point as it is.
    QWidget *target = game->childAt(at);
    if (!target || target->window() != game || game->menu()->isAncestorOf(target))
        target = game;
    click(target, target->mapFrom(game, at));
}

// A card, a number button or a cell, the Quit button, or the picture.
void Mashing::clickControl()
{
    QList<QWidget *> controls;
    // Card slots the board does not use are in the list too. They are hidden, so drawing one ends
    // in clickSomewhere() below.
    if (auto *memory = qobject_cast<GameMemory *>(window())) {
        for (GameCanvas *card : memory->Bild)
            controls.append(card);
    } else if (auto *numbers = qobject_cast<GameNumbers *>(window())) {
        // Buttons and cells are counted from 1, so that the index is the number shown or the
        // cell's place; slot 0 is left out.
        for (int k = 1; k <= NumbersButtons; ++k)
            controls.append(numbers->RateZahl.at(k));
        for (int i = 1; i <= NumbersCells; ++i)
            controls.append(numbers->Bild.at(i));
    } else if (auto *picture = qobject_cast<PictureGame *>(window())) {
        controls = { picture->Bild, picture->EndeButton };
    }
    QWidget *control = controls.at(m_events.bounded(int(controls.size())));
    // After a tiny resize a control may have no area, and then there is no point inside it to
    // draw.
    if (!control->isVisible() || control->width() < 1 || control->height() < 1) {
        clickSomewhere();
        return;
    }
    click(control,
        QPoint(int(m_events.bounded(control->width())), int(m_events.bounded(control->height()))));
}

// Now and then the child knows: the partner of the open card, the right
// number, the first letter of the picture. So boards get finished and
// questions answered, and what follows is mashed too.
void Mashing::answerRight()
{
    if (auto *memory = qobject_cast<GameMemory *>(window())) {
        const MemoryBoard &board = memory->board;
        int partner = -1;
        // With one card open, its partner is the other card with the same picture. With none or
        // two open, the first card neither solved nor open is taken. On a finished board nothing
        // is found, and a random key is pressed instead.
        if (board.CalcOffenAnzahl() == 1) {
            const int open = board.GetLetztOffen();
            for (int i = 0; i < board.MemoryAnzahl; ++i) {
                if (i != open && board.Bilder.at(i) == board.Bilder.at(open))
                    partner = i;
            }
        } else {
            for (int i = 0; i < board.MemoryAnzahl && partner < 0; ++i) {
                if (!board.Geloest.at(i) && !board.Offen.at(i))
                    partner = i;
            }
        }
        if (partner >= 0 && memory->Bild.at(partner)->isVisible()) {
            // click() still draws the button, so even the right card may get a right or middle
            // click.
            click(memory->Bild.at(partner), memory->Bild.at(partner)->rect().center());
            return;
        }
    } else if (auto *numbers = qobject_cast<GameNumbers *>(window())) {
        NumberButton *right = numbers->RateZahl.at(numbers->AktZahl);
        // About half the answers go by mouse and the rest by keyboard. A button that is hidden or
        // has no area leaves only the keyboard.
        if (m_events.bounded(2) && right->isVisible() && !right->rect().isEmpty()) {
            click(right, right->rect().center());
        } else {
            const QString digit = QString::number(numbers->AktZahl);
            m_what = QStringLiteral("right digit ") + digit;
            // check() keeps AktZahl within 1 to 9, so it is a single digit and Key_0 + AktZahl is
            // its key.
            QTest::sendKeyEvent(
                QTest::Click, keyTarget(), Qt::Key(Qt::Key_0 + numbers->AktZahl), digit, {});
        }
        return;
    } else if (auto *letter = qobject_cast<GameLetter *>(window())) {
        const QString first = letter->BildTaste.left(1).toLower();
        m_what = QStringLiteral("right letter ") + first;
        // The key code is unknown, so the text alone says which letter was pressed.
        QTest::sendKeyEvent(QTest::Click, keyTarget(), Qt::Key_unknown, first, {});
        return;
    }
    pressKey();
}

// Only an armed timer fires; a single-shot one is off once it has.
void Mashing::fireTimer()
{
    m_what = QStringLiteral("timer");
    // Calling the handler directly spares the run the real waiting time. AutoPlay is left running,
    // because check() demands that it stays active.
    if (auto *game = qobject_cast<AutoPlayGame *>(window())) {
        if (game->AutoPlay.isActive())
            game->AutoPlay_Action();
    } else if (auto *letter = qobject_cast<GameLetter *>(window())) {
        if (letter->ShowAnswer.isActive()) {
            // Stopped before the handler runs, as Qt does with a single-shot timer. Stopping it
            // afterwards would also cancel a timer the handler had just started.
            letter->ShowAnswer.stop();
            letter->ShowAnswer_Action();
        }
    } else if (auto *memory = qobject_cast<GameMemory *>(window())) {
        if (memory->ShowAnswer.isActive()) {
            memory->ShowAnswer.stop();
            memory->ShowAnswer_Action();
        }
    } else if (auto *numbers = qobject_cast<GameNumbers *>(window())) {
        if (numbers->ShowAnswer.isActive()) {
            numbers->ShowAnswer.stop();
            numbers->ShowAnswer_Action();
        }
    }
}

void Mashing::resize()
{
    // Mostly sizes a screen may have, sometimes tiny ones.
    const bool tiny = m_events.bounded(5) == 0;
    // The upper bounds are exclusive: one time in five each side is 1 to 59, otherwise the size
    // lies between 320 x 240 and 1599 x 1199.
    const QSize size = tiny
        ? QSize(int(m_events.bounded(1, 60)), int(m_events.bounded(1, 60)))
        : QSize(int(m_events.bounded(320, 1600)), int(m_events.bounded(240, 1200)));
    m_what = QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height());
    window()->resize(size);
}

// The game is closed and started again, as the choose-game dialog does.
void Mashing::restart()
{
    m_what = QStringLiteral("restart");
    // A QPointer turns null when the window is deleted. checkClosed() needs the window to outlive
    // SchliesseSpiel(), so a null here is reported as a failure.
    QPointer<GameWindow> closed = window();
    m_app.SchliesseSpiel();
    if (!checkClosed(closed))
        return;
    ++restarts;
    m_app.StarteSpiel();
}

// Records a failure with the game's kind, the event number and the last action, then returns false
// from the calling function. It therefore fits only members of Mashing that return bool. The
// do-while makes it one statement, so it can follow an if without braces.
#define SOAK_VERIFY(condition)                                                                     \
    do {                                                                                           \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition,                              \
                qPrintable(QStringLiteral("%1, event %2 (%3)")                                     \
                               .arg(QString::fromLatin1(m_kindName))                               \
                               .arg(m_event)                                                       \
                               .arg(m_what)),                                                      \
                __FILE__, __LINE__))                                                               \
            return false;                                                                          \
    } while (false)

// Every timer off, and nothing more drawn or played, until it is gone.
bool Mashing::checkClosed(GameWindow *closed)
{
    SOAK_VERIFY(closed && !closed->isVisible());
    if (auto *game = qobject_cast<AutoPlayGame *>(closed))
        SOAK_VERIFY(!game->AutoPlay.isActive());
    if (auto *letter = qobject_cast<GameLetter *>(closed))
        SOAK_VERIFY(!letter->ShowAnswer.isActive());
    if (auto *memory = qobject_cast<GameMemory *>(closed))
        SOAK_VERIFY(!memory->ShowAnswer.isActive());
    if (auto *numbers = qobject_cast<GameNumbers *>(closed))
        SOAK_VERIFY(!numbers->ShowAnswer.isActive());

    // The casts hold only while mashGame's SeededRandom and JudgingSound are installed; with other
    // doubles behind Seams they would be undefined behaviour.
    auto &random = static_cast<SeededRandom &>(Seams::random());
    auto &sound = static_cast<JudgingSound &>(Seams::sound());
    const quint64 draws = random.draws;
    const quint64 plays = sound.plays;
    QPointer<GameWindow> watched = closed;
    QCoreApplication::processEvents();
    // processEvents() can leave deferred deletions waiting, so they are sent explicitly. From here
    // on `closed` may dangle, and only the QPointer may be asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SOAK_VERIFY(!watched);
    // The counts were taken before the events ran, so a late draw or sound from the closing window
    // shows up as a difference.
    SOAK_VERIFY(random.draws == draws && sound.plays == plays);
    return true;
}

bool Mashing::check()
{
    GameWindow *game = window();
    SOAK_VERIFY(game && game->isVisible());
    // Nothing modal came up, and no menu is open to catch the next keys.
    SOAK_VERIFY(!QApplication::activeModalWidget() && !QApplication::activePopupWidget());
    // isVisibleTo() asks about the bar's own hidden state relative to the window, which must be
    // the opposite of PrefVollbild.
    SOAK_VERIFY(game->menu()->isVisibleTo(game) == !PrefVollbild);

    if (auto *memory = qobject_cast<GameMemory *>(game)) {
        const MemoryBoard &board = memory->board;
        // The large board has 48 cards, which takes 24 different pictures. With fewer in the set,
        // even the large kind must fall back to 12 cards.
        const bool big = AktSpielart == SpielartMemoryGross && AnzahlBild >= 24;
        SOAK_VERIFY(board.MemoryAnzahl == (big ? 48 : 12));
        SOAK_VERIFY(board.CalcOffenAnzahl() <= 2);
        QHash<qint32, int> cards;
        for (int i = 0; i < board.MemoryAnzahl; ++i) {
            SOAK_VERIFY(board.Bilder.at(i) >= 0 && board.Bilder.at(i) < AnzahlBild);
            ++cards[board.Bilder.at(i)];
        }
        // Each picture on the board must lie there exactly twice, so 12 cards show 6 pictures.
        // Three or four copies of one would fail.
        for (const int copies : std::as_const(cards))
            SOAK_VERIFY(copies == 2);
        for (int i = board.MemoryAnzahl; i < MemoryCardSlots; ++i)
            SOAK_VERIFY(memory->Bild.at(i)->isHidden());
    } else if (auto *numbers = qobject_cast<GameNumbers *>(game)) {
        SOAK_VERIFY(numbers->AktZahl >= 1 && numbers->AktZahl <= 9);
        // The button of the right number must be on offer, or the question could not be answered
        // by mouse.
        SOAK_VERIFY(!numbers->RateZahl.at(numbers->AktZahl)->isHidden());
        int cells = 0;
        // isHidden() looks at the cell's own state and not at its parents'. For the number 4,
        // exactly four cells must not be hidden.
        for (int i = 1; i <= NumbersCells; ++i)
            cells += numbers->Bild.at(i)->isHidden() ? 0 : 1;
        SOAK_VERIFY(cells == numbers->AktZahl);
        SOAK_VERIFY(numbers->AktBild >= 0 && numbers->AktBild < AnzahlBild);
    } else if (auto *letter = qobject_cast<GameLetter *>(game)) {
        // The flag and the timer must agree: a wrong answer is marked exactly as long as the timer
        // that ends it is running.
        SOAK_VERIFY(letter->ShowWrong == letter->ShowAnswer.isActive());
        SOAK_VERIFY(!letter->BildTaste.isEmpty());
    } else if (auto *autoPlay = qobject_cast<AutoPlayGame *>(game)) {
        SOAK_VERIFY(autoPlay->AutoPlayAnzahl >= 0 && autoPlay->AutoPlayAnzahl <= 10);
        // The timer must be running after each event, still at its full 10 seconds, whatever was
        // pressed.
        SOAK_VERIFY(autoPlay->AutoPlay.isActive() && autoPlay->AutoPlay.interval() == 10000);
        if (auto *keypress = qobject_cast<GameKeypress *>(game))
            SOAK_VERIFY(!keypress->AktTaste.isEmpty());
    } else {
        // A negated string literal is false, so reaching this branch fails, and the text appears
        // in the report as the condition.
        SOAK_VERIFY(!"a game window of a known kind");
    }
    return true;
}

bool mashGame(TestEnvironment &env, qint32 kind, quint32 seed, quint64 events)
{
    SeededRandom random(seed);
    JudgingSound sound;
    Seams::setRandom(&random);
    Seams::setSound(&sound);
    // The fixture's doubles again when this returns, before the ones here go.
    const auto restore = qScopeGuard([&env] {
        Seams::setRandom(&env.random);
        Seams::setSound(&env.sound);
    });
    // Declared after the guard and so destroyed before it runs: the application goes while the
    // local doubles are still installed.
    app application;
    application.SetInitialDaten();
    // These settings follow SetInitialDaten() so that they have the last word before the game
    // starts.
    PrefZeigeEnde = true;
    AktSpielart = kind;
    AktSpielset = 1;
    HintergrundFarbe1 = QColor(250, 169, 147);
    HintergrundFarbe2 = QColor(193, 228, 235);
    HintergrundFarbe3 = QColor(255, 249, 188);
    HintergrundFarbe4 = QColor(226, 240, 136);
    application.StarteSpiel();
    // SOAK_VERIFY needs a Mashing object, and there is none yet.
    if (!QTest::qVerify(
            application.currentGameWindow() != nullptr, "a game window", "", __FILE__, __LINE__))
        return false;

    // Counting begins here, so paints during StarteSpiel() are not in the total.
    PaintCounter paints;
    Mashing mashing(application, seed, QTest::currentDataTag());
    const bool held = mashing.run(events);
    // Printed before the result is looked at, so a failed run reports its seed and counts too.
    qInfo("%s: %llu events, seed %u: %llu paints, %llu restarts, %llu random draws, %llu sounds",
        QTest::currentDataTag(), events, seed, paints.paints, mashing.restarts, random.draws,
        sound.plays);
    if (!held)
        return false;
    // The last window closes like every other.
    QPointer<GameWindow> last = application.currentGameWindow();
    application.SchliesseSpiel();
    if (!mashing.checkClosed(last))
        return false;
    // No message box and no web page came up on the way.
    return QTest::qVerify(env.messages.texts.isEmpty() && env.urls.opened.isEmpty(),
        "no messages, no web pages", "", __FILE__, __LINE__);
}
