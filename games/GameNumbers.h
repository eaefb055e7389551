// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "games/BoardGame.h"
#include "games/NumbersQuestion.h"

#include <QPushButton>

#include <array>

class GameNumbers;

// A number button: a bevelled face with its digit in bold, centred. It acts
// on the press itself and never takes the focus.
class NumberButton : public QPushButton
{
    Q_OBJECT

public:
    NumberButton(GameNumbers *window, int number, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    GameNumbers *m_window;
    int m_number;
};

// The counting game: one picture of the set shown 1 to 9 times in a 5 × 3
// grid; the child answers with the number buttons or the digit keys. Every
// 10 s without the right answer one more wrong button goes.
class GameNumbers : public BoardGame
{
    Q_OBJECT

public:
    explicit GameNumbers(QWidget *parent = nullptr);

    void Event_Open() override;
    bool Event_KeyDown(const QString &key) override;
    bool Bild_KeyDown(int index, const QString &key) override;
    void Bild_Paint(int index, QPainter &g) override;
    bool RateZahl_MouseDown(int button, int x, int y);
    void ShowAnswer_Action() override;

    void Initialize();
    void SetzeGroesse() override;
    void SetzeAktWerte();
    void SetzeBilder();
    void RemoveWrong();

    std::array<GameCanvas *, NumbersCells + 1> Bild {}; // [0] unused
    std::array<NumberButton *, NumbersButtons + 1> RateZahl {}; // [0] unused
    qint32 AktZahl = 0;
    qint32 AktBild = 0;
    qint32 LetztBildGroesse = 0;

protected:
    qint32 &lastLayoutSize() override { return LetztBildGroesse; }

private:
    void nextQuestion();
    bool isShown(const QWidget *control) const;
};
