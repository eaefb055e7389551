// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Shared.h"
#include "core/Translations.h"
#include "dialogs/NameField.h"
#include "dialogs/VoreinMenue.h"
#include "shell/App.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Runs the menu command "Options...", whose dialog `answer` answers inside
// its modal loop; the dialog's result.
template<typename Answer> int setPreferences(app &application, Answer answer)
{
    // Stays -1 if no preferences dialog came up, which differs from both Accepted and Rejected.
    int result = -1;
    // Queued before the command, because that blocks until the dialog closes. For the same reason
    // the references to local variables stay valid while the timer's function runs.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<VoreinMenue *>(QApplication::activeModalWidget())) {
            answer(*dialog);
            // A check that failed in the answer would leave the dialog open.
            if (QTest::currentTestFailed() && dialog->isVisible())
                dialog->reject();
            // Read inside the modal loop, while the dialog object still exists.
            result = dialog->result();
        }
    });
    application._AblageVoreinstellungen_Action();
    return result;
}
QString indexed(const char *name, int index)
{
    // Builds the object names of repeated controls: "Name" and 3 give "Name(3)".
    return QLatin1String(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

template<typename Control> Control *control(QWidget &dialog, const char *name, int index)
{
    auto *found = dialog.findChild<Control *>(indexed(name, index));
    // Stops a debug build at a wrong name, type or index. A release build returns null instead.
    Q_ASSERT(found);
    return found;
}

// Without an index it finds the boxes of the General tab, which have plain names. That branch has
// no assertion, so a wrong name gives null.
QCheckBox *box(QWidget &dialog, const char *name, int index = -1)
{
    return index < 0 ? dialog.findChild<QCheckBox *>(QLatin1String(name))
                     : control<QCheckBox>(dialog, name, index);
}

QLineEdit *nameField(QWidget &dialog, int set)
{
    return control<QLineEdit>(dialog, "Name", set);
}

// Title and type of each line in the order shown, so comparing the result checks the sorting too.
QList<QStringList> rows(QWidget &dialog, int set)
{
    auto *list = control<QTreeWidget>(dialog, "Dateien", set);
    QList<QStringList> result;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        result.append({ list->topLevelItem(row)->text(0), list->topLevelItem(row)->text(1) });
    return result;
}

// Every setting away from the defaults, so that a value taken from the wrong
// variable shows.
void setUnusualState()
{
    PrefTonAusgabe = false;
    // Tests that untick this box later to see whether the change was stored depend on it being
    // true here.
    PrefAutoPlay = true;
    PrefZeigeEnde = true;
    // Sets count from 1; the entry at index 0 is left alone.
    for (int set = 1; set <= SetCount; ++set) {
        SetName[set] = QStringLiteral("Name ") + QString::number(set);
        // Each set gets exactly one use, a different one per set, so two swapped sets or two
        // swapped uses both show up.
        SetFuerRandomPlay[set] = set == 1;
        SetFuerLetter[set] = set == 2;
        SetFuerMemory[set] = set == 3;
        SetFuerKeyPress[set] = set == 4;
        SetFuerGuessNumber[set] = set == 5;
    }
}

// A copy of the shared settings at one moment, for comparing before and after. Kind and set of the
// current game are not in it, so tests check those separately.
struct State
{
    bool sound, repeat, quitButton;
    SetNames names;
    SetFlags random, letter, memory, keypress, numbers;
    static State now()
    {
        // Filled by position: the order here has to match the order of the fields. Swapping two
        // flags of the same type would still compile.
        return { PrefTonAusgabe, PrefAutoPlay, PrefZeigeEnde, SetName, SetFuerRandomPlay,
            SetFuerLetter, SetFuerMemory, SetFuerKeyPress, SetFuerGuessNumber };
    }
    // Compares field by field, so a field added later is covered without further work, provided
    // now() fills it.
    bool operator==(const State &) const = default;
};

// Types text the way a keyboard does, one key event per character; QTest's
// own helpers know only ASCII keys.
void type(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two separate key
    // events.
    for (QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        // Delivered directly and handled before the call returns, which is why the event may live
        // on the stack.
        QApplication::sendEvent(widget, &press);
    }
}

constexpr char Umlaut[] = "\u00e4"; // two bytes in UTF-8

} // namespace

// Exercises the preferences dialog in two ways. Some tests build it directly and inspect it, which
// also allows a look after closing; others go through setPreferences or the menu command to cover
// the modal run and the file. Controls are found by object name, with the tab number in brackets
// for those that occur on several tabs: 0 is General, 1 to 5 are the sets. Since the settings are
// global, State is used to tell whether anything was stored.
class VoreinMenueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsAndCaptions();
    void openingShowsTheStoredValues();
    void okStoresEverythingAndWritesTheFile();
    void okWithoutChangesWritesTheFileAgain();
    void nothingIsStoredWithout_data();
    void nothingIsStoredWithout();
    void setTabListsTheKnownFiles();
    void choosingATabAgainReadsTheFolderAgain();
    void missingFolderEndsTheProgram();
    void returnKey_data();
    void returnKey();
    void namesFromOlderFiles_data();
    void namesFromOlderFiles();
    void nameFieldHoldsAtMost255Bytes();
    void fitNameEdit_data();
    void fitNameEdit();
    void menuCommandRunsTheDialogModally();
};

void VoreinMenueTest::tabsAndCaptions()
{
    TestEnvironment env;
    VoreinMenue dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    // The window can be closed and minimised but not maximised.
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("VoreinTab"));
    QStringList titles;
    for (int tab = 0; tab < tabs->count(); ++tab)
        titles.append(tabs->tabText(tab));
    QCOMPARE(titles, QStringList({ "General", "Set 1", "Set 2", "Set 3", "Set 4", "Set 5" }));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(box(dialog, "TonAusgabe")->text(), QStringLiteral("Output of sound"));
    QCOMPARE(box(dialog, "AutoPlay")->text(), QStringLiteral("Automatic repetition"));
    QCOMPARE(box(dialog, "ZeigeEnde")->text(), QStringLiteral("Show Button \"Quit\""));
    QCOMPARE(control<QLabel>(dialog, "NameText", 3)->text(), QStringLiteral("Name:"));
    QCOMPARE(control<QLabel>(dialog, "VerwendText", 3)->text(), QStringLiteral("Usable for:"));
    QCOMPARE(box(dialog, "RandomPlay", 3)->text(), QStringLiteral("Pictures by random"));
    QCOMPARE(box(dialog, "Letter", 3)->text(), QStringLiteral("Guess first letter"));
    QCOMPARE(box(dialog, "KeyPress", 3)->text(), QStringLiteral("Picture by Keypress"));
    QCOMPARE(box(dialog, "Memory", 3)->text(), QStringLiteral("Find same pictures"));
    QCOMPARE(box(dialog, "GuessNumber", 3)->text(), QStringLiteral("Guess Numbers"));
    auto *list = control<QTreeWidget>(dialog, "Dateien", 3);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Title"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Type"));
    // Seven tenths of the list's width in integer arithmetic: a list 255 wide gives a column of
    // 178. The test reads it before the dialog is shown.
    QCOMPARE(list->header()->sectionSize(0), list->width() * 7 / 10);

    // One tab's controls at a time, and its OK answers Return.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(box(dialog, "TonAusgabe")->isVisible());
    QVERIFY(!nameField(dialog, 3)->isVisible());
    // Every tab has an OK button of its own, and the default has to move along with the tab;
    // otherwise Return would go to a button on a hidden page.
    QVERIFY(control<QPushButton>(dialog, "OK", 0)->isDefault());
    tabs->setCurrentIndex(3);
    QVERIFY(!box(dialog, "TonAusgabe")->isVisible());
    QVERIFY(nameField(dialog, 3)->isVisible());
    QVERIFY(!nameField(dialog, 2)->isVisible());
    QVERIFY(control<QPushButton>(dialog, "OK", 3)->isDefault());
    QCOMPARE(control<QPushButton>(dialog, "Abbrechen", 3)->text(), QStringLiteral("Cancel"));
}

void VoreinMenueTest::openingShowsTheStoredValues()
{
    TestEnvironment env;
    // Set before the dialog is built, because the dialog takes over the values during
    // construction.
    setUnusualState();
    VoreinMenue dialog;
    QCOMPARE(box(dialog, "TonAusgabe")->isChecked(), false);
    QCOMPARE(box(dialog, "AutoPlay")->isChecked(), true);
    QCOMPARE(box(dialog, "ZeigeEnde")->isChecked(), true);
    for (int set = 1; set <= SetCount; ++set) {
        QCOMPARE(nameField(dialog, set)->text(), QStringLiteral("Name ") + QString::number(set));
        // Each box is compared on every set, so it must be ticked on one and clear on the others.
        QCOMPARE(box(dialog, "RandomPlay", set)->isChecked(), set == 1);
        QCOMPARE(box(dialog, "Letter", set)->isChecked(), set == 2);
        QCOMPARE(box(dialog, "Memory", set)->isChecked(), set == 3);
        QCOMPARE(box(dialog, "KeyPress", set)->isChecked(), set == 4);
        QCOMPARE(box(dialog, "GuessNumber", set)->isChecked(), set == 5);
        // No list before its tab is chosen.
        QCOMPARE(control<QTreeWidget>(dialog, "Dateien", set)->topLevelItemCount(), 0);
    }
    // No set folder was made here, so a dialog that read the folders on opening would have
    // reported one missing.
    QVERIFY(env.messages.texts.isEmpty());
}

void VoreinMenueTest::okStoresEverythingAndWritesTheFile()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    // Kind and set get values other than those of a first start, so the dialog resetting them
    // would be noticed.
    AktSpielart = SpielartLetter;
    AktSpielset = 2;
    const QString path = env.prefsFile(QStringLiteral("Tirolla.ini"));

    const int result = setPreferences(application, [](VoreinMenue &dialog) {
        box(dialog, "TonAusgabe")->setChecked(false);
        box(dialog, "ZeigeEnde")->setChecked(true);
        // The ampersand must come through as a plain character, and the umlauts must survive the
        // way into the file and back.
        nameField(dialog, 3)->setText(QStringLiteral("Bäume & Blätter"));
        // An empty name is a valid value and has to be stored as such.
        nameField(dialog, 5)->clear();
        box(dialog, "Letter", 3)->setChecked(true);
        box(dialog, "GuessNumber", 3)->setChecked(true);
        box(dialog, "RandomPlay", 1)->setChecked(false);
        // The changes are spread over General and the tabs 1, 3 and 5, and the OK of one tab has
        // to store them all.
        control<QPushButton>(dialog, "OK", 3)->click();
    });

    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(PrefTonAusgabe, false);
    QCOMPARE(PrefZeigeEnde, true);
    QCOMPARE(SetName[3], QStringLiteral("Bäume & Blätter"));
    QCOMPARE(SetName[5], QString());
    QCOMPARE(SetFuerLetter[3], true);
    QCOMPARE(SetFuerGuessNumber[3], true);
    QCOMPARE(SetFuerRandomPlay[1], false);
    // Kind and set are not this dialog's.
    QCOMPARE(AktSpielart, SpielartLetter);
    QCOMPARE(AktSpielset, 2);

    // Written at once: a fresh start reads the same state back.
    QVERIFY(QFile::exists(path));
    // Taken from memory after OK, then wiped by the reset, so that the reader can match it only
    // with values from the file.
    const State stored = State::now();
    resetSharedState();
    // A second application object reads the file, so nothing kept inside the first can help.
    app reader;
    reader.LesePref();
    QVERIFY(State::now() == stored);
}

void VoreinMenueTest::okWithoutChangesWritesTheFileAgain()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    const State before = State::now();
    setPreferences(
        application, [](VoreinMenue &dialog) { control<QPushButton>(dialog, "OK", 0)->click(); });
    QVERIFY(State::now() == before);
    // The file is written without any change, with the same size as after quitting a first start.
    QCOMPARE(QFileInfo(env.prefsFile(QStringLiteral("Tirolla.ini"))).size(), 158);
}

void VoreinMenueTest::nothingIsStoredWithout_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
}

void VoreinMenueTest::nothingIsStoredWithout()
{
    QFETCH(QString, how);
    TestEnvironment env;
    // All folders exist, so that choosing a tab cannot bring up the missing folder message and end
    // the test's scene early.
    for (int set = 1; set <= SetCount; ++set)
        env.makeSet(set);
    app application;
    setUnusualState();
    // Taken after the unusual values are set and before the dialog exists, so any early storing
    // would show.
    const State before = State::now();

    // Built directly instead of through the menu command, so it can still be examined once it has
    // closed.
    VoreinMenue dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Each edit differs from the state set above: repetition was on, set 2 was called "Name 2" and
    // was not marked for the pairs game. Storing any one of them would break the comparison.
    box(dialog, "AutoPlay")->setChecked(false);
    dialog.findChild<QTabWidget *>()->setCurrentIndex(2);
    nameField(dialog, 2)->setText(QStringLiteral("Changed"));
    box(dialog, "Memory", 2)->setChecked(true);
    if (how == QLatin1String("Cancel"))
        control<QPushButton>(dialog, "Abbrechen", 2)->click();
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(nameField(dialog, 2), Qt::Key_Escape);
    else
        dialog.close();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(State::now() == before);
    // Both places where a preferences file may lie are checked.
    QVERIFY(!QFile::exists(env.prefsFile(QStringLiteral("Tirolla.ini"))));
    QVERIFY(!QFile::exists(env.appFile(QStringLiteral("Tirolla.ini"))));
}

void VoreinMenueTest::setTabListsTheKnownFiles()
{
    TestEnvironment env;
    // Liesmich.txt and Katze.jpeg must be left out of the list, while Maus.PNG shows that the case
    // of an ending does not matter.
    env.makeSet(2,
        { "Hund.jpg", "Hund.wav", "Liesmich.txt", "Katze.jpeg", "Maus.PNG", "Pferd.mp3",
            "Tirolla.pref" });
    VoreinMenue dialog;
    dialog.findChild<QTabWidget *>()->setCurrentIndex(2);
    const QList<QStringList> expected = {
        { "Hund.jpg", "Picture (JPEG)" },
        { "Hund.wav", "Sound (WAV)" },
        { "Maus.PNG", "Picture (PNG)" },
        { "Pferd.mp3", "Sound (MP3)" },
        { "Tirolla.pref", "Preference" },
    };
    QCOMPARE(rows(dialog, 2), expected);
    // Only the chosen tab is filled; the others stay empty until their turn.
    QCOMPARE(rows(dialog, 1), QList<QStringList>());
}

void VoreinMenueTest::choosingATabAgainReadsTheFolderAgain()
{
    TestEnvironment env;
    const QString folder = env.makeSet(2, { "Hund.jpg" });
    VoreinMenue dialog;
    auto *tabs = dialog.findChild<QTabWidget *>();
    tabs->setCurrentIndex(2);
    QCOMPARE(rows(dialog, 2).size(), 1);
    // Leaving the tab is necessary: QTabWidget sends no signal when the current index is set to
    // the same value again.
    tabs->setCurrentIndex(0);
    // An empty file is enough, because the list goes by the name's ending.
    QFile(folder + QStringLiteral("/Ente.gif")).open(QIODevice::WriteOnly);
    tabs->setCurrentIndex(2);
    // The new file sorts before the old one, and the old one appears once: the list is rebuilt,
    // not added to.
    QCOMPARE(rows(dialog, 2),
        QList<QStringList>({ { "Ente.gif", "Picture (Gif)" }, { "Hund.jpg", "Picture (JPEG)" } }));
    QVERIFY(env.messages.texts.isEmpty());
}

void VoreinMenueTest::missingFolderEndsTheProgram()
{
    TestEnvironment env;
    const QString folder = env.makeSet(4, { "Hund.jpg" });
    VoreinMenue dialog;
    auto *tabs = dialog.findChild<QTabWidget *>();
    // The first visit fills the list, so the later check that it is empty means something.
    tabs->setCurrentIndex(4);
    QCOMPARE(rows(dialog, 4).size(), 1);
    tabs->setCurrentIndex(0);
    QVERIFY(QDir(folder).removeRecursively());
    // Deleting the folder goes unnoticed until the tab is chosen again, so the request counted
    // below comes from that choice.
    QCOMPARE(env.quit.requests, 0);

    tabs->setCurrentIndex(4);
    // Compared as the raw text with its carriage returns, since the environment records messages
    // instead of showing them.
    QCOMPARE(env.messages.texts,
        QStringList { "The folder 'Set 4' doesn't exist.\r\rPlease, create this again or copy it "
                      "from the original "
                      "archive. Tirolla needs this folder to work correctly and therefore Tirolla "
                      "will end." });
    QCOMPARE(env.quit.requests, 1);
    // The line from the first visit must not remain next to the message.
    QCOMPARE(rows(dialog, 4).size(), 0);
}

void VoreinMenueTest::returnKey_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("accepted");
    // A focused Cancel button wins over the default OK. It is tried on General and on a set tab,
    // since each has its own button.
    QTest::newRow("Cancel on General") << 0 << "Abbrechen(0)" << false;
    QTest::newRow("Cancel on a set tab") << 2 << "Abbrechen(2)" << false;
    QTest::newRow("OK") << 2 << "OK(2)" << true;
    QTest::newRow("check box") << 0 << "AutoPlay" << true;
    QTest::newRow("name field") << 2 << "Name(2)" << true;
    QTest::newRow("file list") << 2 << "Dateien(2)" << true;
}

// Should press the push button that has the focus, and OK from anywhere else.
void VoreinMenueTest::returnKey()
{
    QFETCH(int, tab);
    QFETCH(QString, focus);
    QFETCH(bool, accepted);
    TestEnvironment env;
    // Gives every list a line, so that the file list row has the focus on a list with content.
    for (int set = 1; set <= SetCount; ++set)
        env.makeSet(set, { "Hund.jpg" });
    app application;
    setUnusualState();

    // Starts as true, so the test fails if the answer did not run or gave up early: a failed check
    // inside the lambda leaves only the lambda.
    bool shownAfter = true;
    const int result = setPreferences(application, [&](VoreinMenue &dialog) {
        // Keyboard focus exists only in an active window; being visible is not enough.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Turns off a setting that is on, which makes the later value show whether OK stored it.
        box(dialog, "AutoPlay")->setChecked(false);
        dialog.findChild<QTabWidget *>()->setCurrentIndex(tab);
        auto *target = dialog.findChild<QWidget *>(focus);
        // Comes after the tab change, because a control on a hidden page cannot receive the focus.
        target->setFocus(Qt::TabFocusReason);
        // Without this, a control that refused the focus would let the key test something else.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        shownAfter = dialog.isVisible();
    });

    QVERIFY(!shownAfter);
    QCOMPARE(result, int(accepted ? QDialog::Accepted : QDialog::Rejected));
    // The setting was true and the dialog unticked it, so accepting gives false and cancelling
    // leaves true.
    QCOMPARE(PrefAutoPlay, !accepted);
    QCOMPARE(QFile::exists(env.prefsFile(QStringLiteral("Tirolla.ini"))), accepted);
}

void VoreinMenueTest::namesFromOlderFiles_data()
{
    // stored and written are bytes in the file before and after, shown is the text in the field,
    // typed is what gets added at its end.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written");
    // The single byte E4 is shown as one umlaut and has to go back as the same single byte.
    QTest::newRow("unchanged") << QByteArray("B\xe4r") << "Bär"
                               << "" << QByteArray("B\xe4r");
    // An edit converts the whole name: the umlaut that was one byte comes back as the two bytes C3
    // A4, followed by the typed letters.
    QTest::newRow("edited") << QByteArray("B\xe4r") << "Bär"
                            << "en" << QByteArray("B\xc3\xa4ren");
    // As UTF-8 these 200 characters would need 400 bytes, more than the 255 a name may have.
    // Converting an untouched name would therefore cut it.
    QTest::newRow("unchanged, too long for UTF-8")
        << QByteArray(200, '\xe4') << QString(200, QChar(0xe4)) << "" << QByteArray(200, '\xe4');
}

// Should show a name that an older version stored in Windows-1252 as such,
// and keep its bytes unless it is edited.
void VoreinMenueTest::namesFromOlderFiles()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    TestEnvironment env;
    env.makeSet(3);
    app application;
    application.SetInitialDaten();
    // Produces a valid file with default values, in which only the name of set 3 is then
    // exchanged.
    application.SchreibePref();
    const QString path = env.prefsFile(QStringLiteral("Tirolla.ini"));
    const QByteArray file = withSetName(readFile(path), 3, stored);
    {
        // The inner block closes the file, so the bytes are on disk before LesePref reads it.
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write(file);
    }
    // Clears the names first, so the one shown in the dialog has to come from the altered file.
    resetSharedState();
    application.LesePref();

    setPreferences(application, [&](VoreinMenue &dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QTabWidget *>()->setCurrentIndex(3);
        QLineEdit *field = nameField(dialog, 3);
        QCOMPARE(field->text(), shown);
        // For the unchanged rows the field is not touched at all, not even with an empty input.
        if (!typed.isEmpty()) {
            field->setFocus();
            // Puts the cursor at the end without selecting, so the typed letters are appended and
            // replace nothing.
            field->end(false);
            type(field, typed);
        }
        control<QPushButton>(dialog, "OK", 3)->click();
    });
    // Compares the entire file, so a change outside the name fails too. Hex keeps bytes that are
    // not valid text readable in a failure report.
    QCOMPARE(readFile(path).toHex(), withSetName(file, 3, written).toHex());
}

void VoreinMenueTest::nameFieldHoldsAtMost255Bytes()
{
    TestEnvironment env;
    // One single-byte letter in front makes the count odd, so that two-byte characters can land
    // exactly on 255.
    SetName[1] = QStringLiteral("x");
    VoreinMenue dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QTabWidget *>()->setCurrentIndex(1);
    QLineEdit *field = nameField(dialog, 1);
    field->setFocus();
    field->end(false);

    // 1 + 126 × 2 = 253 bytes; another umlaut fits, a third byte after it not.
    type(field, QString::fromUtf8(Umlaut).repeated(130));
    // Of the 130 typed, 127 are taken: 1 + 127 × 2 = 255. The last three are refused.
    QCOMPARE(field->text().toUtf8().size(), 255);
    QCOMPARE(field->text(), QStringLiteral("x") + QString::fromUtf8(Umlaut).repeated(127));
    // A full field turns away even a character of one byte.
    type(field, QStringLiteral("a"));
    QCOMPARE(field->text().toUtf8().size(), 255);

    // Room made in the middle takes only what fits, and the end stays.
    field->setCursorPosition(1);
    // Deletes the first umlaut, right behind the x, which frees two bytes.
    field->del();
    QCOMPARE(field->text().toUtf8().size(), 253);
    // Three bytes meet room for two, so the c is dropped and the text behind the cursor stays
    // whole.
    field->insert(QStringLiteral("abc"));
    QCOMPARE(field->text(), QStringLiteral("xab") + QString::fromUtf8(Umlaut).repeated(126));

    control<QPushButton>(dialog, "OK", 1)->click();
    QCOMPARE(SetName[1], QStringLiteral("xab") + QString::fromUtf8(Umlaut).repeated(126));
}

void VoreinMenueTest::fitNameEdit_data()
{
    // before and after are the field's text around an edit, and cursor is the position after it.
    // Limits count UTF-8 bytes, cursor positions count UTF-16 units.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");

    // One byte short of the limit, so a single letter fits and a two-byte character does not.
    const QString a254 = QString(QLatin1Char('a')).repeated(254);
    const QString u = QString::fromUtf8(Umlaut);
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    QTest::newRow("fits") << "ab"
                          << "abc" << 3 << "abc" << 3;
    QTest::newRow("exactly 255") << a254 << a254 + "b" << 255 << a254 + "b" << 255;
    // 254 + 2 = 256 is one byte too many, so the edit is undone and the cursor steps back from 255
    // to 254.
    QTest::newRow("umlaut does not fit into one byte") << a254 << a254 + u << 255 << a254 << 254;
    // The a and the b were there before and stay, which leaves 255 - 2 = 253 bytes for the paste.
    // That holds 126 umlauts of two bytes, and the cursor ends behind them at 1 + 126 = 127.
    QTest::newRow("paste cut at a character")
        << "ab"
        << "a" + u.repeated(200) + "b" << 201 << "a" + u.repeated(126) + "b" << 127;
    // What counts is the size of the new text, here 4 bytes, not the 254 bytes that were there
    // before.
    QTest::newRow("replaced selection frees room")
        << a254 << "a" + u + "a" << 2 << "a" + u + "a" << 2;
    // 1 + 126 × 2 = 253 bytes leave two free, but the new character needs four. It goes entirely,
    // and the cursor falls by its two units from 129 to 127.
    QTest::newRow("four-byte character not split")
        << "a" + u.repeated(126) << "a" + u.repeated(126) + smiley << 129 << "a" + u.repeated(126)
        << 127;
}

void VoreinMenueTest::fitNameEdit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(QString, text);
    QFETCH(int, cursorAfter);
    // The leading colons reach the function under test, since the test method of the same name
    // hides it.
    const NameEdit fitted = ::fitNameEdit(before, after, cursor);
    QCOMPARE(fitted.text, text);
    QCOMPARE(fitted.cursor, cursorAfter);
}

void VoreinMenueTest::menuCommandRunsTheDialogModally()
{
    TestEnvironment env;
    app application;
    application.SetInitialDaten();
    bool modal = false;
    // Does the timer work by hand instead of using setPreferences, in order to look at the
    // dialog's modality while it is open.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<VoreinMenue *>(QApplication::activeModalWidget());
        if (!dialog)
            return; // and `modal` stays false
        modal = dialog->isModal();
        box(*dialog, "ZeigeEnde")->setChecked(true);
        control<QPushButton>(*dialog, "OK", 0)->click();
    });
    application._AblageVoreinstellungen_Action();
    // Read after the command has returned. It holds only if the dialog was found as the active
    // modal window and was itself modal.
    QVERIFY(modal);
    QCOMPARE(PrefZeigeEnde, true);
    QVERIFY(QFile::exists(env.prefsFile(QStringLiteral("Tirolla.ini"))));
}

QTEST_MAIN(VoreinMenueTest)
#include "tst_voreinmenue.moc"
