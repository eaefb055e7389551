// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>
#include <QStringList>

class QMenu;

// A button that drops down a menu of entries. Its entries, the index of the
// chosen entry and its caption are kept apart: choosing an entry only sets
// the index, and the owner decides what the caption shows.
class PopupButton : public QPushButton
{
    Q_OBJECT

public:
    explicit PopupButton(QWidget *parent = nullptr);

    void addRow(const QString &text);
    // Removes every entry; the chosen index becomes -1.
    void deleteAllRows();
    int listCount() const { return static_cast<int>(m_rows.size()); }
    QString list(int index) const { return m_rows.value(index); }

    // The chosen entry, -1 for none. Not limited to the entries.
    int listIndex() const { return m_listIndex; }
    void setListIndex(int index) { m_listIndex = index; }

    // The full caption; the button shows it shortened when it is too long.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

Q_SIGNALS:
    // An entry was chosen from the menu; listIndex() names it.
    void action();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillMenu();
    void showCaption();

    QMenu *m_menu = nullptr;
    QStringList m_rows;
    // The design value until the first removal.
    int m_listIndex = 0;
    QString m_caption;
};
