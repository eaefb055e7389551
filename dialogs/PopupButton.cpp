// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PopupButton.h"

#include <QActionGroup>
#include <QMenu>
#include <QStyle>

// Shows a caption on a button and builds its menu from the stored rows each time the menu is about
// to open, so changed rows or a new caption need no update of the menu. Choosing an entry stores
// its row and emits action(); the caption changes only through setCaption.
PopupButton::PopupButton(QWidget *parent)
    : QPushButton(parent)
    , m_menu(new QMenu(this))
{
    // A push button in a dialog is auto-default and would take over the Return key from the
    // dialog's default button while focused.
    setAutoDefault(false);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &PopupButton::fillMenu);
}

void PopupButton::addRow(const QString &text)
{
    m_rows.append(text);
}

void PopupButton::deleteAllRows()
{
    m_rows.clear();
    m_listIndex = -1;
}

void PopupButton::setCaption(const QString &caption)
{
    m_caption = caption;
    showCaption();
}

void PopupButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    showCaption();
}

void PopupButton::fillMenu()
{
    m_menu->clear();
    auto *group = new QActionGroup(m_menu);
    bool marked = false;
    for (int row = 0; row < listCount(); ++row) {
        // Set names may hold "&"; it must not become a mnemonic.
        QString text = m_rows.at(row);
        QAction *entry = m_menu->addAction(text.replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setCheckable(true);
        // Only the first row equal to the caption is marked, even when two rows hold the same
        // name.
        if (!marked && m_rows.at(row) == m_caption)
            entry->setChecked(marked = true);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, row] {
            m_listIndex = row;
            Q_EMIT action();
        });
    }
}

void PopupButton::showCaption()
{
    // Room left for the drop-down arrow and the frame.
    const int room = width() - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin)
        - style()->pixelMetric(QStyle::PM_MenuButtonIndicator);
    // Shortened before "&" is doubled, so that the width is measured on the text as displayed and
    // the cut cannot split a doubled pair.
    QString shown = fontMetrics().elidedText(m_caption, Qt::ElideRight, std::max(room, 0));
    setText(shown.replace(QLatin1Char('&'), QLatin1String("&&")));
}
