// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrefsFiles.h"
#include "core/Preferences.h"
#include "core/Shared.h"

#include <QBuffer>
#include <QSaveFile>

bool writePrefs(const QString &path, qint32 kind, qint32 set)
{
    Prefs::setDefaults();
    AktSpielart = kind;
    AktSpielset = set;
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly);
    if (written)
        Prefs::writeState(file);
    resetSharedState();
    return written && file.commit();
}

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

QByteArray withSetName(const QByteArray &file, int set, const QByteArray &name)
{
    // Six 4-byte values, then per set a name and four 4-byte flags.
    qsizetype at = 24;
    for (int n = 1; n < set; ++n)
        at += 1 + static_cast<uchar>(file.at(at)) + 16;
    const QByteArray stored = QByteArray(1, char(name.size())) + name;
    QByteArray result = file;
    result.replace(at, 1 + static_cast<uchar>(file.at(at)), stored);
    return result;
}
