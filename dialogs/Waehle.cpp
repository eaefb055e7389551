// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Waehle.h"
#include "core/Resourcen.h"
#include "dialogs/DesignLayout.h"
#include "dialogs/PopupButton.h"
#include "dialogs/TitleBarHints.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

// Lets the user pick a kind of game and one of the sets enabled for it, and stores both in
// AktSpielart and AktSpielset on OK. A click on a radio button refills the pop-up with that kind's
// sets. The pop-up holds names only, so the caption is turned back into a set number by comparing
// names without regard to case; among equal names the highest number wins, and 0 means no match.
// Radio buttons, handlers and game kinds are matched by their row.
qint32 setNumberForName(const QString &name)
{
    qint32 number = 0;
    for (int set = 1; set <= SetCount; ++set) {
        if (name.compare(SetName[set], Qt::CaseInsensitive) == 0)
            number = set;
    }
    return number;
}

namespace {
QRadioButton *makeRadio(QWidget *parent, const char *name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

// The design's handlers of each kind's radio button, in the order of the
// game kinds' table.
struct RadioHandlers
{
    void (Waehle::*open)();
    void (Waehle::*action)();
};
constexpr RadioHandlers Handlers[] = {
    { &Waehle::RandomRadio_Open, &Waehle::RandomRadio_Action },
    { &Waehle::KeypressRadio_Open, &Waehle::KeypressRadio_Action },
    { &Waehle::LetterRadio_Open, &Waehle::LetterRadio_Action },
    { &Waehle::MemoryRadioKlein_Open, &Waehle::MemoryRadioKlein_Action },
    { &Waehle::MemoryRadioGross_Open, &Waehle::MemoryRadioGross_Action },
    { &Waehle::NumberRadio_Open, &Waehle::NumberRadio_Action },
};
// Catches a missing or surplus row, but not two rows in the wrong order.
static_assert(std::size(Handlers) == GameKindCount);

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Return presses the push button that has the focus; elsewhere it
    // presses OK, the default button.
    button->setAutoDefault(true);
    return button;
}
} // namespace

Waehle::Waehle(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Waehle"));
    keepTitleBarHints(this);
    setWindowTitle(Resourcen::Open00());
    createControls();
    placeControls();
    connectHandlers();
    DesignLayout::centreOnScreen(this, parent);

    // Needs the radio buttons to exist. Each handler checks its button only if its kind is the
    // stored one, so an unknown stored kind leaves all of them unchecked.
    for (const RadioHandlers &handlers : Handlers)
        (this->*handlers.open)();
    Event_Open();
}

void Waehle::createControls()
{
    SpielartGroup = new QGroupBox(Resourcen::Open01(), this);
    SpielartGroup->setObjectName(QStringLiteral("SpielartGroup"));
    // Sharing the group box as parent makes the radio buttons exclude one another.
    for (size_t row = 0; row < Radio.size(); ++row) {
        const GameKind &kind = GameKinds().at(row);
        Radio[row] = makeRadio(SpielartGroup, kind.radioName, kind.caption(QString()));
    }

    SpielsetGroup = new QLabel(Resourcen::Open02(), this);
    SpielsetGroup->setObjectName(QStringLiteral("SpielsetGroup"));
    Spielset = new PopupButton(this);
    Spielset->setObjectName(QStringLiteral("Spielset"));

    Abbrechen = makeButton(this, "Abbrechen", Resourcen::CancelCaption());
    OK = makeButton(this, "OK", QStringLiteral("OK"));
    OK->setDefault(true);

    // Cancel comes before OK, as it does on screen from left to right.
    std::vector<QWidget *> order(Radio.begin(), Radio.end());
    order.insert(order.end(), { Spielset, Abbrechen, OK });
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Waehle::placeControls()
{
    using DesignLayout::Item;
    // The radio buttons live in the group box, so their design positions are
    // taken relative to it; the first row stays clear of the group's title.
    const int titleRoom = std::max(0, SpielartGroup->fontMetrics().height() + 6 - (35 - 13));
    std::vector<Item> radios;
    int row = 0;
    // The rows lie 20 pixels apart. Without title room the sixth starts at 22 + 100 = 122 and ends
    // at 142, and the right edge is 16 + 215 = 231: the design extent used below. Title room moves
    // all rows and so makes the group taller.
    for (QRadioButton *radio : Radio)
        radios.push_back({ radio, QRect(29 - 13, 35 - 13 + titleRoom + 20 * row++, 215, 20) });
    const QSize group
        = DesignLayout::grownSize(QSize(237, 154), QPoint(231, 142), DesignLayout::place(radios));

    // The pop-up reaches to the group's right edge, as designed.
    const QSize popup(13 + group.width() - 29, DesignLayout::textNeed(Spielset, QRect()).height());
    // The group passes its computed size as its need, so growth of the radio rows pushes the
    // label, pop-up and buttons down. With the group at its design width of 237, the pop-up gets
    // 13 + 237 - 29 = 221, its own design width.
    const QPoint extent = DesignLayout::place({
        { SpielartGroup, QRect(13, 13, 237, 154), group },
        { SpielsetGroup, QRect(13, 178, 60, 16) },
        { Spielset, QRect(29, 203, 221, 22), popup },
        { Abbrechen, QRect(73, 247, 90, 20) },
        { OK, QRect(193, 247, 62, 20) },
    });
    setFixedSize(DesignLayout::grownSize(QSize(274, 284), QPoint(255, 267), extent));
}

void Waehle::connectHandlers()
{
    // The clicked signal comes from the user, not from setChecked, so preselecting a button does
    // not fill the list; Event_Open does that.
    for (size_t row = 0; row < Radio.size(); ++row)
        connect(Radio[row], &QRadioButton::clicked, this, Handlers[row].action);
    connect(Spielset, &PopupButton::action, this, &Waehle::Spielset_Action);
    connect(OK, &QPushButton::clicked, this, &Waehle::OK_Action);
    connect(Abbrechen, &QPushButton::clicked, this, &Waehle::Abbrechen_Action);
}

void Waehle::Event_Open()
{
    ErstelleListe(AktSpielart);
}

// Refills the pop-up with the named sets enabled for a kind. An unknown kind has no flags and
// gives an empty list. Unlisted sets leave no gap, so a row index is not a set number.
void Waehle::ErstelleListe(qint32 kind)
{
    const GameKind *row = FindGameKind(kind);
    const SetFlags *flags = row ? row->sets : nullptr;
    Spielset->deleteAllRows();
    int count = 0;
    // With sets 1 and 4 listed and set 3 stored, one row exists when set 3 is reached, so index 0
    // and thereby set 1 is chosen. If no set up to the stored one is listed, the index is -1 and
    // the clamp below picks the first row.
    for (int set = 1; set <= SetCount; ++set) {
        const QString name = flags && (*flags)[set] ? SetName[set] : QString();
        if (!name.isEmpty()) {
            Spielset->addRow(name);
            ++count;
        }
        // Also when this set is not listed: the choice falls back to the
        // last listed set below it.
        if (set == AktSpielset)
            Spielset->setListIndex(count - 1);
    }
    // With nothing listed the caption keeps its text.
    if (count > 0)
        Spielset->setCaption(Spielset->list(std::clamp(Spielset->listIndex(), 0, count - 1)));
}

// Finds the button by its kind rather than by a fixed row, so the handlers below do not depend on
// the table's order.
void Waehle::selectIfStored(qint32 kind)
{
    for (size_t row = 0; row < Radio.size(); ++row) {
        if (GameKinds().at(row).kind == kind)
            Radio[row]->setChecked(AktSpielart == kind);
    }
}

void Waehle::RandomRadio_Open()
{
    selectIfStored(SpielartRandom);
}
void Waehle::KeypressRadio_Open()
{
    selectIfStored(SpielartKeypress);
}
void Waehle::LetterRadio_Open()
{
    selectIfStored(SpielartLetter);
}
void Waehle::MemoryRadioKlein_Open()
{
    selectIfStored(SpielartMemoryKlein);
}
void Waehle::MemoryRadioGross_Open()
{
    selectIfStored(SpielartMemoryGross);
}
void Waehle::NumberRadio_Open()
{
    selectIfStored(SpielartNumbers);
}

// Like the other click handlers, it only changes the list; the stored kind stays as it is until
// OK.
void Waehle::RandomRadio_Action()
{
    ErstelleListe(SpielartRandom);
}
void Waehle::KeypressRadio_Action()
{
    ErstelleListe(SpielartKeypress);
}
void Waehle::LetterRadio_Action()
{
    ErstelleListe(SpielartLetter);
}
void Waehle::MemoryRadioKlein_Action()
{
    ErstelleListe(SpielartMemoryKlein);
}
void Waehle::MemoryRadioGross_Action()
{
    ErstelleListe(SpielartMemoryGross);
}
void Waehle::NumberRadio_Action()
{
    ErstelleListe(SpielartNumbers);
}

// The pop-up itself records just the index. The caption has to follow here, because OK_Action
// reads the set from it.
void Waehle::Spielset_Action()
{
    Spielset->setCaption(Spielset->list(Spielset->listIndex()));
}

qint32 Waehle::chosenKind() const
{
    // The last button is not consulted: with none of the others, its kind.
    for (size_t row = 0; row + 1 < Radio.size(); ++row) {
        if (Radio[row]->isChecked())
            return GameKinds().at(row).kind;
    }
    return GameKinds().back().kind;
}

void Waehle::OK_Action()
{
    // Whoever opened the dialog swaps the running game for this one.
    AktSpielart = chosenKind();
    // Looked up by name because the row index counts listed sets only: row 1 may well be set 4.
    AktSpielset = setNumberForName(Spielset->caption());
    accept();
}

// The stored kind and set have not been touched, so closing is enough.
void Waehle::Abbrechen_Action()
{
    reject();
}
