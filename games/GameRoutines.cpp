// SPDX-License-Identifier: GPL-3.0-or-later
#include "games/GameRoutines.h"
#include "core/Seams.h"
#include "core/Shared.h"

#include <QDir>
#include <QKeyEvent>
#include <QTimer>

#include <cmath>

// Turns random values into indexes, picks a sound for a picture, turns key events into text and
// switches timers. The random draws share one rounding rule, and SpieleTon uses it to choose among
// the set's sounds. Sound falls through stages: a file that is refused or fails to play reports
// false, and the next candidate is tried. Only the random value, the sound output and the set's
// shared variables come from outside.
int RandomIndexFor(double r, int n)
{
    // Halfway products round away from zero.
    return static_cast<int>(std::lround(r * (n - 1)));
}

int RandomIndex(int n)
{
    // For n = 4, r = 0.5 gives 1.5 and so index 2; index 0 needs r below 1/6, while index 1 covers
    // 1/6 up to 1/2.
    return RandomIndexFor(Seams::random().next(), n);
}

QColor BackgroundColour(int k)
{
    switch (k) {
    case 0:
        return HintergrundFarbe1;
    case 1:
        return HintergrundFarbe2;
    case 2:
        return HintergrundFarbe4;
    default:
        return HintergrundFarbe3;
    }
}

QString GetTonName(const QString &path, const QString &ext)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path + QLatin1Char('.') + ext;
    return path.left(dot + 1) + ext;
}

bool CanMakeFileObject(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path);
}

namespace {
bool playFile(const QString &path)
{
    return CanMakeFileObject(path) && Seams::sound().play(path);
}
} // namespace

void PlayPicSound(const QString &path)
{
    // PrefTonAusgabe is not consulted for the picture's own sounds, only in SpieleTon, so the
    // caller has to check it first.
    if (playFile(GetTonName(path, QStringLiteral("mp3"))))
        return;
    if (playFile(GetTonName(path, QStringLiteral("wav"))))
        return;
    SpieleTon();
}

void SpieleTon()
{
    if (!PrefTonAusgabe || AnzahlTon <= 0)
        return;
    const int k = RandomIndex(AnzahlTon);
    // Keeps a draw outside the list from reaching TonPfad.at, which requires a valid index.
    if (k >= 0 && k < AnzahlTon)
        playFile(TonPfad.at(k));
}

QString KeyText(int key, const QString &text)
{
    // Modifiers are sorted out before the table and the typed text, so text a platform attaches to
    // them is dropped.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return {};
    }
    // The same character on every platform, whatever text the platform
    // attaches to these keys.
    static const QHash<int, char16_t> named {
        { Qt::Key_Home, 1 },
        { Qt::Key_End, 4 },
        { Qt::Key_Backspace, 8 },
        { Qt::Key_Tab, 9 },
        { Qt::Key_Backtab, 9 },
        { Qt::Key_PageUp, 11 },
        { Qt::Key_PageDown, 12 },
        { Qt::Key_Return, 13 },
        { Qt::Key_Enter, 13 },
        { Qt::Key_Escape, 27 },
        { Qt::Key_Left, 28 },
        { Qt::Key_Right, 29 },
        { Qt::Key_Up, 30 },
        { Qt::Key_Down, 31 },
        { Qt::Key_Delete, 127 },
    };
    const auto found = named.constFind(key);
    if (found != named.constEnd())
        return QString(QChar(*found));
    return text;
}

QString KeyText(const QKeyEvent &event)
{
    return KeyText(event.key(), event.text());
}

bool IsMenuKey(const QEvent *event)
{
    // Qt sends ShortcutOverride ahead of the key press, so that type counts too. The check must
    // precede the cast, which is valid only for key events.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        // Alt and Meta are masked out because the event may report the pressed key itself as a
        // modifier. Anything left, such as Shift or Control, makes it a combination, and the
        // result is false.
        return (key->modifiers() & ~(Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
    case Qt::Key_F10:
        return true;
    default:
        return false;
    }
}

char32_t FirstUpper(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A name written decomposed (A + combining diaeresis) starts with the
    // same letter as the key Ä.
    const QString head = text.left(8).normalized(QString::NormalizationForm_C);
    char32_t first = head.at(0).unicode();
    // A letter beyond the BMP takes two UTF-16 units; both are joined before upper-casing, since
    // half a pair has no case.
    if (head.at(0).isHighSurrogate() && head.size() > 1 && head.at(1).isLowSurrogate())
        first = QChar::surrogateToUcs4(head.at(0), head.at(1));
    return QChar::toUpper(first);
}

void TimerOff(QTimer &timer)
{
    timer.stop();
}

void TimerRepeating(QTimer &timer)
{
    timer.stop();
    // The single-shot flag stays on a timer between starts, so both start routines set it. start()
    // then runs a full period of the interval the timer already has.
    timer.setSingleShot(false);
    timer.start();
}

void TimerOneShot(QTimer &timer)
{
    timer.stop();
    timer.setSingleShot(true);
    timer.start();
}
