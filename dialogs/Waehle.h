// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Shared.h"

#include <QDialog>

#include <array>

class PopupButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The flags that say which sets may be chosen for a game kind; nullptr for a
// kind outside the table. Both board sizes of the pairs game share one list.
const SetFlags *setFlagsForKind(qint32 kind);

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
    void selectIfStored(QRadioButton *radio, qint32 kind);
    qint32 chosenKind() const;

    QGroupBox *SpielartGroup = nullptr;
    QRadioButton *RandomRadio = nullptr;
    QRadioButton *KeypressRadio = nullptr;
    QRadioButton *LetterRadio = nullptr;
    QRadioButton *MemoryRadioKlein = nullptr;
    QRadioButton *MemoryRadioGross = nullptr;
    QRadioButton *NumberRadio = nullptr;
    QLabel *SpielsetGroup = nullptr;
    PopupButton *Spielset = nullptr;
    QPushButton *Abbrechen = nullptr;
    QPushButton *OK = nullptr;
};
