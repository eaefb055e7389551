// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameMemory.h"
#include "core/Resourcen.h"
#include "core/Seams.h"
#include "core/Shared.h"
#include "games/GameRoutines.h"
#include "pictures/Pictures.h"

#include <QPainter>

namespace {
constexpr int PairsAnswerPeriod = 2000;
constexpr int MinimumPictures = 6;
constexpr int DesignColumns = 8;
constexpr int DesignSide = 35;
} // namespace

GameMemory::GameMemory(QWidget *parent)
    : BoardGame(PairsAnswerPeriod, parent)
{
    resize(978, 747);
    for (int i = 0; i < MemoryCardSlots; ++i) {
        Bild[i] = new GameCanvas(this, i, clientArea());
        Bild[i]->setObjectName(QStringLiteral("Bild%1").arg(i));
        Bild[i]->setGeometry(
            8 + (i % DesignColumns) * 40, 8 + (i / DesignColumns) * 40, DesignSide, DesignSide);
    }
}

void GameMemory::Event_Open()
{
    Initialize();
}

void GameMemory::Event_Close()
{
    BoardGame::Event_Close();
    CancelPrefetch();
}

void GameMemory::Bild_Paint(int index, QPainter &g)
{
    if (index < board.MemoryAnzahl)
        ZeigeBild(index, g);
}

bool GameMemory::Bild_MouseDown(int index, int, int)
{
    TesteBild(index);
    return false;
}

void GameMemory::ShowAnswer_Action()
{
    board.TurnBack();
    repaintWindow();
}

void GameMemory::Initialize()
{
    showMenuBarPerFullScreen();
    TimerOff(ShowAnswer);
    LetztBreite = 0;
    if (!board.ChooseBoard(AktSpielart, AnzahlBild)) {
        Seams::messages().showMessage(tooFewPicturesText());
        return;
    }
    if (board.MemoryAnzahl == MemoryCardSlots)
        ShowNeeded();
    else
        HideUnneeded();
    SetzeGroesse();
    SetzeBilder();
    SetzeHintergrund();
    prefetchCards();
}

QString GameMemory::tooFewPicturesText()
{
    const QString twoReturns(2, QChar(13));
    return Resourcen::GameMemory01A() + QString::number(MinimumPictures)
        + Resourcen::GameMemory01B() + twoReturns + Resourcen::GameMemory01C();
}

void GameMemory::SetzeGroesse()
{
    const QSize area = clientArea()->size();
    const int s
        = MemoryCardSide(area.width(), area.height(), board.MemoryBreite, board.MemoryHoehe);
    if (sizeUnchanged(s))
        return;
    const QList<QRect> cards
        = MemoryCardRects(area.width(), area.height(), board.MemoryBreite, board.MemoryHoehe, s);
    for (int i = 0; i < cards.size() && i < MemoryCardSlots; ++i)
        Bild[i]->setGeometry(cards.at(i));
    prefetchCards();
}

void GameMemory::ShowNeeded()
{
    for (int i = 1; i < MemoryCardSlots; ++i) {
        Bild[i]->setVisible(true);
        Bild[i]->setEnabled(true);
    }
}

void GameMemory::HideUnneeded()
{
    for (int i = board.MemoryAnzahl; i < MemoryCardSlots; ++i) {
        Bild[i]->setVisible(false);
        Bild[i]->setEnabled(false);
    }
}

void GameMemory::SetzeBilder()
{
    board.SetzeBilder(AnzahlBild, Seams::random());
}

void GameMemory::SetzeEinBild(qint32 p, qint32 &position)
{
    board.SetzeEinBild(p, position, Seams::random());
}

void GameMemory::ZeigeBild(int i, QPainter &g)
{
    const QWidget *card = Bild[i];
    if (!board.isFaceUp(i)) {
        // The back at its own size: a card larger than it stays clear
        // below and to the right.
        g.drawImage(0, 0, BuiltInPic(QStringLiteral("Rueckseite.png"), false).image);
        return;
    }
    g.fillRect(0, 0, card->width(), card->height(), AktFarbe);
    const Picture pic = cardPicture(i);
    if (pic.isNull())
        return;
    DrawPicFitted(g, card->width(), card->height(), pic, 1.0);
    if (board.Geloest[i]) {
        g.setPen(HintergrundFarbe4);
        g.setBrush(Qt::NoBrush);
        g.drawRect(0, 0, card->width() - 1, card->height() - 1);
        // The frame is on the screen, whatever caused the repaint: it ends a
        // pending wait. FrameEndsWait's checks hold here already, and its
        // read of the picture again would cost a file lookup per card.
        TimerOff(ShowAnswer);
    }
}

void GameMemory::FrameEndsWait(int i)
{
    // A card whose picture cannot be drawn, or that is not on the screen,
    // has no frame.
    if (Bild[i]->isVisible() && board.Geloest[i] && !cardPicture(i).isNull())
        TimerOff(ShowAnswer);
}

Picture GameMemory::cardPicture(int i) const
{
    const qint32 p = board.Bilder[i];
    if (p < 0 || p >= AnzahlBild || !CanMakeFileObject(BildPfad.at(p)))
        return {};
    return LoadPic(BildPfad.at(p), Bild[i]->size());
}

void GameMemory::TesteBild(int i)
{
    apply(board.TesteBild(i, AnzahlBild, Seams::random()));
}

void GameMemory::apply(const MemorySteps &steps)
{
    for (const MemoryStep &step : steps) {
        switch (step.kind) {
        case MemoryStep::TimerOff:
            TimerOff(ShowAnswer);
            break;
        case MemoryStep::ArmTimer:
            TimerOneShot(ShowAnswer);
            break;
        case MemoryStep::RepaintCard:
            Bild[step.card]->repaint();
            break;
        case MemoryStep::RepaintAll:
            repaintWindow();
            break;
        case MemoryStep::Praise:
            SpieleTon();
            break;
        case MemoryStep::NewColour:
            SetzeHintergrund();
            break;
        case MemoryStep::FrameEndsWait:
            FrameEndsWait(step.card);
            break;
        }
    }
}

void GameMemory::prefetchCards()
{
    // Read while the cards lie face down, at the size they are drawn, so a
    // turned card needs no decoding. Reads for an older size are dropped.
    // The first deal waits for the face-down board to be on the screen.
    CancelPrefetch();
    readAheadAfterFirstPaint([this] {
        CancelPrefetch();
        QStringList paths;
        for (int i = 0; i < board.MemoryAnzahl && i < MemoryCardSlots; ++i) {
            const qint32 p = board.Bilder[i];
            if (p >= 0 && p < AnzahlBild && !paths.contains(BildPfad.at(p)))
                paths << BildPfad.at(p);
        }
        if (!paths.isEmpty())
            PrefetchPics(paths, Bild[0]->size());
    });
}

void GameMemory::repaintWindow()
{
    clientArea()->repaint();
}
