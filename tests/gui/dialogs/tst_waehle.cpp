// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Preferences.h"
#include "core/Shared.h"
#include "dialogs/PopupButton.h"
#include "dialogs/Waehle.h"
#include "games/GameKeypress.h"
#include "games/GameRandom.h"
#include "shell/App.h"

#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using Sets = QList<int>;

namespace {
// Ordered by the kind number the dialog and AktSpielart use, starting at 1, so kind k sits at
// index k - 1: kind 4 is index 3, "MemoryRadioKlein". Reordering the entries would make radio()
// click the wrong button.
const char *const Radios[] = { "RandomRadio", "KeypressRadio", "LetterRadio", "MemoryRadioKlein",
    "MemoryRadioGross", "NumberRadio" };

// The flag list that decides which sets a kind offers, as the dialog's
// documentation gives it.
SetFlags &flagsOf(int kind)
{
    switch (kind) {
    case 1:
        return SetFuerRandomPlay;
    case 2:
        return SetFuerKeyPress;
    case 3:
        return SetFuerLetter;
    case 4:
    // Both board sizes share one list, so a set enabled for kind 4 is offered for kind 5 as well.
    case 5:
        return SetFuerMemory;
    // Kind 6 arrives here, and so would any number outside 1 to 5.
    default:
        return SetFuerGuessNumber;
    }
}

// Found by object name and type. A renamed or missing button gives null, which the callers
// dereference unchecked.
PopupButton *popup(Waehle &dialog)
{
    return dialog.findChild<PopupButton *>(QStringLiteral("Spielset"));
}

// Reads the rows top to bottom, so comparing the result checks the order of the sets as well as
// which ones are offered.
QStringList entries(Waehle &dialog)
{
    QStringList rows;
    for (int row = 0; row < popup(dialog)->listCount(); ++row)
        rows.append(popup(dialog)->list(row));
    return rows;
}

// `kind` must lie in 1 to 6, because it indexes Radios without a range check.
QRadioButton *radio(QWidget &dialog, int kind)
{
    return dialog.findChild<QRadioButton *>(QLatin1String(Radios[kind - 1]));
}

// Gives the object name of the first checked button found, or an empty string when none is
// checked, so a comparison with an entry of Radios fails in that case.
QString checkedRadio(QWidget &dialog)
{
    for (QRadioButton *button : dialog.findChildren<QRadioButton *>()) {
        if (button->isChecked())
            return button->objectName();
    }
    return QString();
}

// Chooses an entry the way the user does: through the drop-down menu.
void chooseEntry(Waehle &dialog, int row)
{
    QMenu *menu = popup(dialog)->menu();
    // Triggering an action does not open the menu, so the signal is sent by hand to let whatever
    // is connected to it run first, as it would on a real opening.
    Q_EMIT menu->aboutToShow();
    // `row` counts from 0 and must exist in the menu; at() does not accept an index past the end.
    menu->actions().at(row)->trigger();
}

// Runs the menu command "Choose game...", whose dialog `answer` answers
// inside its modal loop; false when no dialog came to answer.
template<typename Answer> bool chooseGame(app &application, Answer answer)
{
    bool answered = false;
    // Has to be queued before the command starts: the call below blocks until the dialog closes,
    // and the timer fires from the event loop running inside it.
    QTimer::singleShot(0, [&] {
        // The cast gives null for no modal widget and for one of another class, so `answered`
        // stays false in both cases.
        if (auto *dialog = qobject_cast<Waehle *>(QApplication::activeModalWidget())) {
            answered = true;
            answer(*dialog);
            // A check that failed in the answer would leave the dialog open.
            if (QTest::currentTestFailed() && dialog->isVisible())
                dialog->reject();
        }
    });
    // Returns after the answer has closed the dialog, so the locals captured by reference are
    // still alive while the timer's function runs.
    application._AblageSpielwechseln_Action();
    return answered;
}

// Named sets, usable for no kind.
void nameSets()
{
    // Set numbers start at 1, so the names are S1, S2 and so on, and entry 0 is left alone.
    for (int set = 1; set <= SetCount; ++set)
        SetName[set] = QStringLiteral("S") + QString::number(set);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first fills the table of
// rows for its namesake. The kind, the set, the names and the flags are globals, so each test
// begins with its own TestEnvironment. It is declared before the app and the dialog and therefore
// outlives them.
class WaehleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controls();
    void erstelleListe_data();
    void erstelleListe();
    void handChosenEntryIsDroppedByARadioClick();
    void noUsableSetKeepsTheCaption();
    void okStoresTheSetByName_data();
    void okStoresTheSetByName();
    void okSwitchesTheRunningGame();
    void okWithoutChangesRestartsTheSameGame();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void returnKey_data();
    void returnKey();
    void namesFromOlderFilesAreShown();
    void menuCommandRunsTheDialogModally();
};

void WaehleTest::controls()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    Waehle dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose game"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    // Read as a property through QWidget, so the test does not depend on the class of the group
    // box.
    QCOMPARE(
        dialog.findChild<QWidget *>(QStringLiteral("SpielartGroup"))->property("title").toString(),
        QStringLiteral("Kind of game:"));
    const QStringList captions
        = { "Pictures by random", "Picture by Keypress", "Guess first letter",
              "Find same pictures (Small)", "Find same pictures (Big)", "Guess Numbers" };
    for (int kind = 1; kind <= 6; ++kind)
        QCOMPARE(radio(dialog, kind)->text(), captions.at(kind - 1));
    QCOMPARE(
        dialog.findChild<QWidget *>(QStringLiteral("SpielsetGroup"))->property("text").toString(),
        QStringLiteral("Gameset:"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OK"));
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("Abbrechen"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(ok->isDefault());

    // Tab order: the radio group, the pop-up, Cancel, OK.
    dialog.show();
    // Keyboard focus is given only in an active window, so the Tab checks must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    radio(dialog, 1)->setFocus();
    // The radio buttons count as a single stop: one Tab from the first leads to the pop-up. The
    // last step returns to that radio and so proves that the order is a closed ring.
    for (QWidget *next :
        std::initializer_list<QWidget *> { popup(dialog), cancel, ok, radio(dialog, 1) }) {
        // Sent to the widget that has the focus now, which changes with each pass.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void WaehleTest::erstelleListe_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("set");
    QTest::addColumn<Sets>("usable");
    QTest::addColumn<Sets>("unnamed"); // usable, but its name emptied
    QTest::addColumn<int>("clicked"); // a radio clicked after opening, or 0
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("caption");

    QTest::newRow("stored set usable")
        << 1 << 2 << Sets { 1, 2, 4 } << Sets {} << 0 << QStringList { "S1", "S2", "S4" } << "S2";
    // Set 3 is stored but not enabled, so the caption falls back to the first row, S1.
    QTest::newRow("not usable, a lower one is")
        << 1 << 3 << Sets { 1, 4 } << Sets {} << 0 << QStringList { "S1", "S4" } << "S1";
    // The fallback is not limited to lower numbers: with set 2 stored and only 4 and 5 enabled,
    // the first row is S4.
    QTest::newRow("not usable, only a higher one")
        << 3 << 2 << Sets { 4, 5 } << Sets {} << 0 << QStringList { "S4", "S5" } << "S4";
    // A stored number that matches no listed set is treated like an unusable one; here 0 leads to
    // S3, and in the next row 9 leads to S2.
    QTest::newRow("set number 0") << 6 << 0 << Sets { 3, 5 } << Sets {} << 0
                                  << QStringList { "S3", "S5" } << "S3";
    QTest::newRow("set number 9") << 2 << 9 << Sets { 2, 5 } << Sets {} << 0
                                  << QStringList { "S2", "S5" } << "S2";
    QTest::newRow("small board") << 4 << 5 << Sets { 1, 5 } << Sets {} << 0
                                 << QStringList { "S1", "S5" } << "S5";
    QTest::newRow("big board, same list")
        << 5 << 5 << Sets { 1, 5 } << Sets {} << 0 << QStringList { "S1", "S5" } << "S5";
    // Kind 1 opens with S1. Clicking kind 2, for which nothing is enabled, empties the list, but
    // the caption stays S1.
    QTest::newRow("click uses the clicked kind")
        << 1 << 1 << Sets { 1 } << Sets {} << 2 << QStringList {} << "S1";
    // An enabled set with an empty name is left out of the list. Set 2 is also the stored one, so
    // the caption moves on to S1.
    QTest::newRow("usable, name emptied")
        << 1 << 2 << Sets { 1, 2, 4 } << Sets { 2 } << 0 << QStringList { "S1", "S4" } << "S1";
}

void WaehleTest::erstelleListe()
{
    QFETCH(int, kind);
    QFETCH(int, set);
    QFETCH(Sets, usable);
    QFETCH(Sets, unnamed);
    QFETCH(int, clicked);
    QFETCH(QStringList, expected);
    QFETCH(QString, caption);
    TestEnvironment env;
    nameSets();
    // The globals have to be complete before the dialog is built further down, since it takes its
    // first selection and list from them.
    AktSpielart = kind;
    AktSpielset = set;
    // Flags are set for the starting kind alone, so a later click on another kind finds an empty
    // list unless the two share one.
    for (int usableSet : usable)
        flagsOf(kind)[usableSet] = true;
    // Must follow nameSets(), which would otherwise fill the names again.
    for (int unnamedSet : unnamed)
        SetName[unnamedSet].clear();

    Waehle dialog;
    QCOMPARE(checkedRadio(dialog), QLatin1String(Radios[kind - 1]));
    if (clicked)
        radio(dialog, clicked)->click();
    QCOMPARE(entries(dialog), expected);
    QCOMPARE(popup(dialog)->caption(), caption);
}

void WaehleTest::handChosenEntryIsDroppedByARadioClick()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    Waehle dialog;
    QCOMPARE(entries(dialog), QStringList({ "Figures", "Animals" }));
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Figures"));

    // Row 1 is the second entry, "Animals". The choice lives in the dialog alone; the stored set
    // is still the first.
    chooseEntry(dialog, 1);
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Animals"));
    // The rebuilt list preselects the stored set again.
    radio(dialog, 6)->click();
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Figures"));

    // The stored set is not offered for this kind, so its single entry takes over the caption.
    radio(dialog, 2)->click();
    QCOMPARE(entries(dialog), QStringList({ "Animals" }));
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Animals"));
}

void WaehleTest::noUsableSetKeepsTheCaption()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    // Set after SetInitialDaten(), so that the initial data cannot overwrite the kind or the
    // flags.
    AktSpielart = SpielartLetter;
    SetFuerLetter.fill(false);
    Waehle dialog;
    QCOMPARE(entries(dialog), QStringList());
    // With nothing to list on opening, there is no earlier caption to keep, so it is empty.
    QCOMPARE(popup(dialog)->caption(), QString());

    radio(dialog, 1)->click();
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Figures"));
    // Going through kind 1 first gave the caption a text; returning to the empty kind clears the
    // rows but not that text.
    radio(dialog, 3)->click();
    QCOMPARE(entries(dialog), QStringList());
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Figures"));
}

void WaehleTest::okStoresTheSetByName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Sets>("usable");
    // A row in the pop-up counted from 0, or -1 to press OK without choosing anything.
    QTest::addColumn<int>("chosenRow");
    QTest::addColumn<int>("stored");

    // Row 0 is "Animals" of set 2, yet 4 is stored: the caption is looked up among the names
    // without regard to case, and the highest match wins.
    QTest::newRow("names differing in case: the higher set") << QStringList { "Figures", "Animals",
        "Empty", "ANIMALS", "Empty" } << Sets { 2, 4 } << 0 << 4;
    // The list holds "Animals" and "Cars", so row 1 is "Cars", which belongs to set 4 alone.
    QTest::newRow("unique name") << QStringList { "Figures", "Animals", "Empty", "Cars", "Empty" }
                                 << Sets { 2, 4 } << 1 << 4;
    // Nothing listed and an empty caption: the highest set with an empty name.
    QTest::newRow("nothing listed, an empty name")
        << QStringList { "A", "", "C", "", "E" } << Sets {} << -1 << 4;
    // No name equals the empty caption, so the search ends with 0, meaning no set.
    QTest::newRow("nothing listed, no empty name")
        << QStringList { "A", "B", "C", "D", "E" } << Sets {} << -1 << 0;
}

void WaehleTest::okStoresTheSetByName()
{
    QFETCH(QStringList, names);
    QFETCH(Sets, usable);
    QFETCH(int, chosenRow);
    QFETCH(int, stored);
    TestEnvironment env;
    for (int set = 1; set <= SetCount; ++set) {
        SetName[set] = names.at(set - 1);
        env.makeSet(set);
    }
    // Enabled for the keypress kind because that is the kind stored below, whose list the dialog
    // opens with.
    for (int set : usable)
        SetFuerKeyPress[set] = true;
    AktSpielart = SpielartKeypress;
    AktSpielset = 2;
    app application;

    // Neither Accepted (1) nor Rejected (0), so a result that was never fetched cannot pass for
    // either.
    int result = -1;
    const bool answered = chooseGame(application, [&](Waehle &dialog) {
        if (chosenRow >= 0)
            chooseEntry(dialog, chosenRow);
        dialog.OK_Action();
        // Fetched inside the answer, while the dialog is certain to exist.
        result = dialog.result();
    });
    QVERIFY(answered);
    QCOMPARE(AktSpielset, stored);
    QCOMPARE(AktSpielart, SpielartKeypress);
    QCOMPARE(result, int(QDialog::Accepted));
    // Set 0 cannot be played: the start says so.
    const QStringList messages = stored
        ? QStringList()
        : QStringList { "No game set was selected. No pictures can therefore be shown." };
    // Compares the whole list, so a playable set must start without any message at all.
    QCOMPARE(env.messages.texts, messages);
}

void WaehleTest::okSwitchesTheRunningGame()
{
    TestEnvironment env;
    env.makeSet(1);
    // Given one picture on purpose, so that the picture count checked below shows that set 2 was
    // loaded.
    env.makeSet(2, { "Hund.png" });
    app application;
    application.Event_Open();
    // A QPointer turns null when the window is destroyed, so it can be tested after the switch
    // without touching a dead object.
    QPointer<QWidget> running = application.currentGameWindow();
    QVERIFY(qobject_cast<GameRandom *>(running));

    const bool answered = chooseGame(application, [](Waehle &dialog) {
        // Set 1 is not offered for this kind, so the click alone moves the selection to set 2; no
        // entry has to be chosen.
        radio(dialog, 2)->click();
        dialog.OK_Action();
    });
    QVERIFY(answered);
    QCOMPARE(AktSpielart, SpielartKeypress);
    QCOMPARE(AktSpielset, 2);
    QCOMPARE(AnzahlBild, 1);
    // The old game was closed while it was still the current kind.
    QVERIFY(!running || !running->isVisible());
    QVERIFY(qobject_cast<GameKeypress *>(application.currentGameWindow()));
    QVERIFY(application.currentGameWindow()->isVisible());
}

void WaehleTest::okWithoutChangesRestartsTheSameGame()
{
    TestEnvironment env;
    env.makeSet(1);
    app application;
    application.Event_Open();
    QPointer<QWidget> running = application.currentGameWindow();

    const bool answered = chooseGame(application, [](Waehle &dialog) { dialog.OK_Action(); });
    QVERIFY(answered);
    QCOMPARE(AktSpielart, SpielartRandom);
    QCOMPARE(AktSpielset, 1);
    // Windows released with deleteLater() are destroyed only when such events are delivered, so
    // they are delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Kind and set are unchanged, so the destroyed old window is the proof that a new game was
    // started.
    QVERIFY(running.isNull());
    QVERIFY(qobject_cast<GameRandom *>(application.currentGameWindow()));
}

void WaehleTest::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("window closed") << "close";
}

void WaehleTest::cancelChangesNothing()
{
    QFETCH(QString, how);
    TestEnvironment env;
    env.makeSet(1);
    env.makeSet(2);
    app application;
    application.Event_Open();
    QWidget *running = application.currentGameWindow();

    Waehle dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Kind and entry are both changed first; otherwise unchanged globals at the end would prove
    // nothing.
    radio(dialog, 3)->click();
    chooseEntry(dialog, 0);
    if (how == QLatin1String("Cancel"))
        dialog.findChild<QPushButton *>(QStringLiteral("Abbrechen"))->click();
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(AktSpielart, SpielartRandom);
    QCOMPARE(AktSpielset, 1);
    // The same window object, not just one of the same kind: cancelling must not restart the game.
    QCOMPARE(application.currentGameWindow(), running);
    QVERIFY(running->isVisible());
}

void WaehleTest::returnKey_data()
{
    // Holds the object name of the widget that gets the focus, which the test looks up directly.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Cancel") << "Abbrechen" << false;
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("radio button") << "KeypressRadio" << true;
    QTest::newRow("pop-up") << "Spielset" << true;
}

// Should press the push button that has the focus, and OK from anywhere else.
void WaehleTest::returnKey()
{
    QFETCH(QString, focus);
    QFETCH(bool, accepted);
    TestEnvironment env;
    env.makeSet(1);
    env.makeSet(2);
    app application;
    application.Event_Open();
    Waehle dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Selects kind 2 and with it set 2, so accepting and rejecting leave different values behind:
    // 2 against the stored 1.
    radio(dialog, 2)->click();
    auto *target = dialog.findChild<QWidget *>(focus);
    target->setFocus(Qt::TabFocusReason);
    // Makes sure the focus really arrived, since the key press would otherwise test another
    // widget.
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(AktSpielart, accepted ? SpielartKeypress : SpielartRandom);
    QCOMPARE(AktSpielset, accepted ? 2 : 1);
}

// A name that an older version stored in Windows-1252.
void WaehleTest::namesFromOlderFilesAreShown()
{
    TestEnvironment env;
    env.makeSet(1);
    env.makeSet(2);
    app application;
    application.SetInitialDaten();
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    // Writes a complete, valid state first, so that the changed name is the only difference in the
    // file read back.
    Prefs::writeState(file);
    QBuffer older;
    // The byte E4 is "ä" in Windows-1252 but not valid UTF-8 in this position, so the name comes
    // out right only if the reader handles the older encoding. The escape ends before the "r",
    // which is not a hex digit.
    older.setData(withSetName(file.data(), 2, QByteArray("B\xe4r")));
    older.open(QIODevice::ReadOnly);
    application.LesePrefDaten(older);

    Waehle dialog;
    QCOMPARE(entries(dialog), QStringList({ "Figures", "Bär" }));
    radio(dialog, 2)->click();
    QCOMPARE(entries(dialog), QStringList { "Bär" });
    QCOMPARE(popup(dialog)->caption(), QStringLiteral("Bär"));
    // The name must also be found again when OK looks up the caption, which the stored set 2
    // confirms.
    dialog.findChild<QPushButton *>(QStringLiteral("OK"))->click();
    QCOMPARE(AktSpielart, SpielartKeypress);
    QCOMPARE(AktSpielset, 2);
}

void WaehleTest::menuCommandRunsTheDialogModally()
{
    TestEnvironment env;
    env.makeSet(1);
    env.makeSet(2);
    app application;
    application.Event_Open();

    QString seen;
    bool modal = false;
    // Notes what it sees in locals instead of checking on the spot, because a failed check would
    // leave this function early and the dialog open, blocking the command below.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<Waehle *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = dialog->windowTitle();
        modal = dialog->isModal();
        // Set 1 is usable for this kind too, so the kind changes while the stored set stays 1.
        radio(*dialog, 6)->click();
        dialog->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    });
    application._AblageSpielwechseln_Action();
    QCOMPARE(seen, QStringLiteral("Choose game"));
    QVERIFY(modal);
    QCOMPARE(AktSpielart, SpielartNumbers);
    QCOMPARE(AktSpielset, 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(application.currentGameWindow());
    QVERIFY(application.currentGameWindow()->isVisible());
}

// Supplies a main() with a QApplication, which widgets need. The moc file is included because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(WaehleTest)
#include "tst_waehle.moc"
