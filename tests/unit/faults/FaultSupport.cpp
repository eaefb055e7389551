// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultSupport.h"
#include "core/Preferences.h"
#include "core/Shared.h"

#include <QBuffer>

void setVariant(int variant)
{
    Prefs::setDefaults();
    PrefZeigeEnde = false; // the defaults leave it as it was
    // Names of our own: the writer process has no translations loaded.
    for (int n = 1; n <= SetCount; ++n)
        SetName[n] = QStringLiteral("Set %1").arg(n);
    if (variant == 0)
        return;
    PrefTonAusgabe = false;
    PrefZeigeEnde = true;
    AktSpielart = SpielartNumbers;
    AktSpielset = 3;
    for (int n = 1; n <= SetCount; ++n) {
        SetName[n] = QString(200, QChar(u'ä')).left(100 + n);
        SetFuerKeyPress[n] = true;
        SetFuerGuessNumber[n] = false;
    }
}

QByteArray variantBytes(int variant)
{
    setVariant(variant);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Prefs::writeState(buffer);
    return buffer.data();
}
