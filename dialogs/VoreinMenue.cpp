// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/VoreinMenue.h"
#include "core/GameSets.h"
#include "core/Preferences.h"
#include "core/Resourcen.h"
#include "core/Seams.h"
#include "dialogs/DesignLayout.h"
#include "dialogs/NameField.h"
#include "dialogs/TitleBarHints.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Builds the preferences dialog, loads the global settings into its controls and writes them back
// on OK. The controls are children of the dialog, not of the tab pages; a list per tab tells which
// ones to show when the tab changes. Controls must exist and be listed before they are placed,
// chained and shown. A set's file list is read from its folder whenever its tab is selected.
constexpr QSize DesignSize(420, 329);

// Gives each control of a repeated group its own object name: "Name" with index 3 becomes
// "Name(3)".
QString indexed(const char *name, int index)
{
    return QLatin1String(name) + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

template<typename Control>
Control *make(QWidget *parent, const QString &objectName, const QString &text = QString())
{
    auto *control = new Control(parent);
    control->setObjectName(objectName);
    // A tree widget has no setText for a plain string, so the call must not even be compiled for
    // it.
    if constexpr (!std::is_same_v<Control, QTreeWidget>)
        control->setText(text);
    return control;
}
} // namespace

VoreinMenue::VoreinMenue(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("VoreinMenue"));
    keepTitleBarHints(this);
    setWindowTitle(Resourcen::VoreinMenue00());
    createControls();
    placeControls();
    chainTabOrder();
    showTab(0);
    // Connected only now, because adding the first page already emits currentChanged, at a time
    // when the other controls do not exist. Within the handler the controls are switched before
    // the file list is filled.
    connect(VoreinTab, &QTabWidget::currentChanged, this, [this](int tab) {
        showTab(tab);
        VoreinTab_Change();
    });
    Event_Open();
}

void VoreinMenue::createControls()
{
    // Created first, so that every control lies above it.
    VoreinTab = new QTabWidget(this);
    VoreinTab->setObjectName(QStringLiteral("VoreinTab"));
    VoreinTab->addTab(new QWidget, Resourcen::VoreinMenue01());
    for (int set = 1; set <= SetCount; ++set)
        VoreinTab->addTab(new QWidget, QStringLiteral("Set ") + QString::number(set));

    TonAusgabe = make<QCheckBox>(this, QStringLiteral("TonAusgabe"), Resourcen::VoreinMenue02());
    AutoPlay = make<QCheckBox>(this, QStringLiteral("AutoPlay"), Resourcen::VoreinMenue03());
    ZeigeEnde = make<QCheckBox>(this, QStringLiteral("ZeigeEnde"), Resourcen::VoreinMenue06());
    m_tabControls[0] = { TonAusgabe, AutoPlay, ZeigeEnde };
    for (int set = 1; set <= SetCount; ++set)
        createSetTab(set);
    for (int tab = 0; tab < TabCount; ++tab)
        createButtons(tab);
}

// Set numbers start at 1 and serve directly as index, so entry 0 of m_sets keeps its null pointers
// and must not be used.
void VoreinMenue::createSetTab(int set)
{
    SetTab &tab = m_sets.at(set);
    tab.NameText = make<QLabel>(this, indexed("NameText", set), QStringLiteral("Name:"));
    tab.Name = make<QLineEdit>(this, indexed("Name", set));
    limitNameLength(tab.Name);
    tab.VerwendText = make<QLabel>(this, indexed("VerwendText", set), Resourcen::VoreinMenue05());
    tab.RandomPlay = make<QCheckBox>(this, indexed("RandomPlay", set), Resourcen::SpielRandom());
    tab.Letter = make<QCheckBox>(this, indexed("Letter", set), Resourcen::SpielLetter());
    tab.KeyPress = make<QCheckBox>(this, indexed("KeyPress", set), Resourcen::SpielKeyPress());
    tab.Memory = make<QCheckBox>(this, indexed("Memory", set), Resourcen::SpielMemory());
    tab.GuessNumber
        = make<QCheckBox>(this, indexed("GuessNumber", set), Resourcen::SpielZahlenRaten());
    tab.Dateien = make<QTreeWidget>(this, indexed("Dateien", set));
    tab.Dateien->setColumnCount(2);
    // The resource text holds both column titles, separated by a tab character.
    tab.Dateien->setHeaderLabels(Resourcen::VoreinMenue04().split(QLatin1Char('\t')));
    tab.Dateien->setRootIsDecorated(false);
    tab.Dateien->setUniformRowHeights(true);
    tab.Dateien->setSelectionMode(QAbstractItemView::SingleSelection);
    // This order becomes the keyboard order, so it follows the rows on screen: Letter stands
    // beside RandomPlay and comes before KeyPress.
    m_tabControls.at(set) = { tab.NameText, tab.Name, tab.VerwendText, tab.RandomPlay, tab.Letter,
        tab.KeyPress, tab.Memory, tab.GuessNumber, tab.Dateien };
}

// Must run after the tab's list has been assigned, since that assignment replaces the whole list.
// Appended last, the buttons also come last in the keyboard order.
void VoreinMenue::createButtons(int tab)
{
    QPushButton *cancel
        = make<QPushButton>(this, indexed("Abbrechen", tab), Resourcen::CancelCaption());
    QPushButton *ok = make<QPushButton>(this, indexed("OK", tab), QStringLiteral("OK"));
    // Return presses the push button that has the focus; elsewhere it
    // presses OK, the default button of the tab shown.
    cancel->setAutoDefault(true);
    ok->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this, tab] { Abbrechen_Action(tab); });
    connect(ok, &QPushButton::clicked, this, [this, tab] { OK_Action(tab); });
    Abbrechen.at(tab) = cancel;
    OK.at(tab) = ok;
    m_tabControls.at(tab).push_back(cancel);
    m_tabControls.at(tab).push_back(ok);
}

// Fits each tab on its own, then gives the window the largest extent found, lines up the buttons
// of all tabs and finally widens the name fields and file lists to the resulting width.
void VoreinMenue::placeControls()
{
    using DesignLayout::Item;
    // Taller tabs than the design's push every tab's content down.
    const int down = std::max(0, VoreinTab->tabBar()->sizeHint().height() + 4 - 35);
    // Shifts a design rectangle by the extra tab height: a tab bar 40 pixels high gives 40 + 4 -
    // 35 = 9, one of up to 31 pixels gives no shift.
    const auto at = [down](int left, int top, int width, int height) {
        return QRect(left, top + down, width, height);
    };
    // Takes the items by value, so the two buttons are added to a copy. They are placed together
    // with the tab's controls because growing controls above must push them down.
    const auto withButtons = [&](std::vector<Item> items, int tab) {
        items.push_back({ Abbrechen.at(tab), at(227, 296, 90, 20) });
        items.push_back({ OK.at(tab), at(347, 296, 62, 20) });
        return DesignLayout::place(items);
    };

    QPoint extent
        = withButtons({ { TonAusgabe, at(19, 50, 149, 20) }, { AutoPlay, at(19, 80, 336, 20) },
                          { ZeigeEnde, at(19, 110, 336, 20) } },
            0);
    for (int set = 1; set <= SetCount; ++set) {
        const SetTab &tab = m_sets.at(set);
        const QPoint setExtent = withButtons(
            { { tab.NameText, at(11, 37, 50, 16) }, { tab.Name, at(62, 35, 347, 22) },
                { tab.VerwendText, at(11, 66, 114, 18) }, { tab.RandomPlay, at(13, 85, 195, 20) },
                { tab.Letter, at(220, 85, 180, 20) }, { tab.KeyPress, at(13, 105, 195, 20) },
                { tab.Memory, at(220, 105, 180, 20) }, { tab.GuessNumber, at(13, 125, 195, 20) },
                { tab.Dateien, at(11, 156, 398, 121) } },
            set);
        // Width and height are compared separately, as the widest tab need not be the tallest.
        extent = QPoint(std::max(extent.x(), setExtent.x()), std::max(extent.y(), setExtent.y()));
    }
    // The buttons stay in one place whichever tab is shown.
    int buttonTop = 0;
    for (QPushButton *button : OK)
        buttonTop = std::max(buttonTop, button->y());
    for (int tab = 0; tab < TabCount; ++tab) {
        Abbrechen.at(tab)->move(Abbrechen.at(tab)->x(), buttonTop);
        OK.at(tab)->move(OK.at(tab)->x(), buttonTop);
    }

    // The design extent is the lower right corner of OK: 347 + 62 = 409 and 296 + 20 = 316. If the
    // content reaches 430 by 326 with no shift, the window grows by 21 and 10 to 441 by 339.
    const QSize size
        = DesignLayout::grownSize(DesignSize + QSize(0, down), QPoint(409, 316 + down), extent);
    setFixedSize(size);
    // The name and the file list keep reaching to the right margin.
    const int right = size.width() - (DesignSize.width() - 409);
    // Runs after all tabs are placed, since the width may come from another tab. Without growth
    // the right edge is 409 again, and the first column gets 398 * 7 / 10 = 278 pixels.
    for (int set = 1; set <= SetCount; ++set) {
        const SetTab &tab = m_sets.at(set);
        tab.Name->resize(right - tab.Name->x(), tab.Name->height());
        tab.Dateien->resize(right - tab.Dateien->x(), tab.Dateien->height());
        tab.Dateien->header()->resizeSection(0, tab.Dateien->width() * 7 / 10);
    }
    // The panel reaches below the window's bottom edge, hiding its lower frame.
    VoreinTab->setGeometry(0, 0, size.width(), size.height() + 8);
}

// Links the controls of all tabs into one chain. Hidden controls are passed over when the focus
// moves, so the chain needs no change when another tab is shown. Labels take no focus and are left
// out.
void VoreinMenue::chainTabOrder()
{
    QWidget *previous = VoreinTab;
    for (const std::vector<QWidget *> &controls : m_tabControls) {
        for (QWidget *control : controls) {
            if (control->focusPolicy() == Qt::NoFocus)
                continue;
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

// Shows one tab's controls and hides all others. An index outside the tabs, such as the -1 of a
// tab widget without a current page, hides everything and leaves the default button as it is.
void VoreinMenue::showTab(int tab)
{
    for (int other = 0; other < TabCount; ++other) {
        for (QWidget *control : m_tabControls.at(other))
            control->setVisible(other == tab);
    }
    // Each tab has its own OK button, so the default has to move to the visible one for Return to
    // work.
    if (tab >= 0 && tab < TabCount)
        OK.at(tab)->setDefault(true);
}

void VoreinMenue::Event_Open()
{
    TonAusgabe->setChecked(PrefTonAusgabe);
    AutoPlay->setChecked(PrefAutoPlay);
    ZeigeEnde->setChecked(PrefZeigeEnde);
    for (int set = 1; set <= SetCount; ++set) {
        const SetTab &tab = m_sets.at(set);
        // Bypasses the length limit, so an overlong name stays equal to the stored one and
        // OK_Action leaves it alone.
        showStoredName(tab.Name, SetName[set]);
        // Setting the text puts the cursor at its end, which would scroll a long name out of view
        // at its beginning.
        tab.Name->setCursorPosition(0);
        tab.RandomPlay->setChecked(SetFuerRandomPlay[set]);
        tab.Letter->setChecked(SetFuerLetter[set]);
        tab.Memory->setChecked(SetFuerMemory[set]);
        tab.KeyPress->setChecked(SetFuerKeyPress[set]);
        tab.GuessNumber->setChecked(SetFuerGuessNumber[set]);
    }
}

// The general tab has index 0 and no file list.
void VoreinMenue::VoreinTab_Change()
{
    const int tab = VoreinTab->currentIndex();
    if (tab > 0)
        Erstelleliste(tab);
}

// Reads the folder anew at each call. If it is missing, the user gets a message and the
// application is asked to quit, yet the code goes on from there.
void VoreinMenue::Erstelleliste(qint32 set)
{
    if (set < 1 || set > SetCount)
        return;
    const QString folder = GameSets::folderPath(set);
    const bool exists = QFileInfo(folder).isDir();
    if (!exists) {
        Seams::messages().showMessage(Resourcen::VoreinMenue01A() + QString::number(set)
            + Resourcen::VoreinMenue01B() + QStringLiteral("\r\r") + Resourcen::VoreinMenue01C()
            + Resourcen::VoreinMenue01D());
        Seams::quit().requestQuit();
    }

    QTreeWidget *list = m_sets.at(set).Dateien;
    // Cleared for a missing folder too, so that no files from an earlier visit remain listed.
    list->clear();
    if (!exists)
        return;
    for (const QFileInfo &item : GameSets::folderItems(folder)) {
        const QString type = GameSets::fileTypeName(item.fileName());
        // The item adds itself to the list given as its parent, which then owns it. Files without
        // a type name are left out.
        if (!type.isEmpty())
            new QTreeWidgetItem(list, { item.fileName(), type });
    }
}

// Stores the settings of all tabs, not just those of the tab whose button was pressed.
void VoreinMenue::OK_Action(int)
{
    PrefTonAusgabe = TonAusgabe->isChecked();
    PrefAutoPlay = AutoPlay->isChecked();
    PrefZeigeEnde = ZeigeEnde->isChecked();
    for (int set = 1; set <= SetCount; ++set) {
        const SetTab &tab = m_sets.at(set);
        // An edited name in the encoding the preferences file holds names in;
        // an unchanged one keeps the bytes it was read as.
        if (tab.Name->text() != SetName[set])
            SetName[set] = QString::fromUtf8(Prefs::nameBytes(tab.Name->text()));
        SetFuerRandomPlay[set] = tab.RandomPlay->isChecked();
        SetFuerLetter[set] = tab.Letter->isChecked();
        SetFuerMemory[set] = tab.Memory->isChecked();
        SetFuerKeyPress[set] = tab.KeyPress->isChecked();
        SetFuerGuessNumber[set] = tab.GuessNumber->isChecked();
    }
    // Whoever opened the dialog writes the preferences file.
    accept();
}

// Nothing needs undoing, since edits stay in the controls until OK_Action copies them.
void VoreinMenue::Abbrechen_Action(int)
{
    reject();
}
