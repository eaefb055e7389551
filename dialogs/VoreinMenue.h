// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Shared.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The preferences dialog: the general switches on the first tab, and one tab
// per game set with its name, the kinds of game it may be used for and the
// files its folder holds.
class VoreinMenue : public QDialog
{
    Q_OBJECT

public:
    explicit VoreinMenue(QWidget *parent = nullptr);

    void Event_Open();
    void VoreinTab_Change();
    void Erstelleliste(qint32 set);
    // One handler for the buttons of every tab; the index plays no part.
    void OK_Action(int index);
    void Abbrechen_Action(int index);

private:
    // The controls of one set tab; index = set number = tab number.
    struct SetTab
    {
        QLabel *NameText = nullptr;
        QLineEdit *Name = nullptr;
        QLabel *VerwendText = nullptr;
        QCheckBox *RandomPlay = nullptr;
        QCheckBox *Letter = nullptr;
        QCheckBox *KeyPress = nullptr;
        QCheckBox *Memory = nullptr;
        QCheckBox *GuessNumber = nullptr;
        QTreeWidget *Dateien = nullptr;
    };
    static constexpr int TabCount = SetCount + 1;

    void createControls();
    void createSetTab(int set);
    void createButtons(int tab);
    void placeControls();
    void chainTabOrder();
    void showTab(int tab);

    QTabWidget *VoreinTab = nullptr;
    QCheckBox *TonAusgabe = nullptr;
    QCheckBox *AutoPlay = nullptr;
    QCheckBox *ZeigeEnde = nullptr;
    std::array<SetTab, TabCount> m_sets;
    std::array<QPushButton *, TabCount> Abbrechen = {};
    std::array<QPushButton *, TabCount> OK = {};
    // What each tab shows; the controls sit on the dialog itself, at their
    // positions in the window, and the tab panel shows one tab's at a time.
    std::array<std::vector<QWidget *>, TabCount> m_tabControls;
};
