// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/GameKinds.h"
#include "core/Shared.h"

#include <QDialog>

#include <array>

class PopupButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The number of the set with this name, letter case ignored; with equal
// names the highest number wins, with none 0.
qint32 setNumberForName(const QString &name);

// The choose-game dialog: the kind of game and the set to play it with.
class Waehle : public QDialog
{
    Q_OBJECT

public:
    explicit Waehle(QWidget *parent = nullptr);

    void Event_Open();
    void ErstelleListe(qint32 kind);

    void RandomRadio_Open();
    void KeypressRadio_Open();
    void LetterRadio_Open();
    void MemoryRadioKlein_Open();
    void MemoryRadioGross_Open();
    void NumberRadio_Open();

    void RandomRadio_Action();
    void KeypressRadio_Action();
    void LetterRadio_Action();
    void MemoryRadioKlein_Action();
    void MemoryRadioGross_Action();
    void NumberRadio_Action();

    void Spielset_Action();
    void OK_Action();
    void Abbrechen_Action();

private:
    void createControls();
    void connectHandlers();
    void placeControls();
    void selectIfStored(qint32 kind);
    qint32 chosenKind() const;

    QGroupBox *SpielartGroup = nullptr;
    // One per row of the game kinds' table, in its order: RandomRadio,
    // KeypressRadio, LetterRadio, MemoryRadioKlein, MemoryRadioGross, NumberRadio.
    std::array<QRadioButton *, GameKindCount> Radio {};
    QLabel *SpielsetGroup = nullptr;
    PopupButton *Spielset = nullptr;
    QPushButton *Abbrechen = nullptr;
    QPushButton *OK = nullptr;
};
