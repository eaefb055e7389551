// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// What every game window shares: a full-screen frame titled "Tirolla" that
// only the application opens and closes.
class GameWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GameWindow(QWidget *parent = nullptr);

    // Shows the window and runs its opening sequence.
    void openGame();
    // Runs the closing sequence and hides the window.
    void closeGame();

    virtual void Event_Open() { }
    virtual void Event_Close() { }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closingByApp = false;
};
