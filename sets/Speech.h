// SPDX-License-Identifier: GPL-3.0-or-later
// Spoken names: espeak-ng writes each text as a wav file.
#pragma once

#include <QList>
#include <QString>

struct Utterance
{
    QString text;
    QString wavPath;
};

// Speaks every text into its file, a few processes at a time. Returns the
// texts that could not be spoken, with the reason.
QStringList speakAll(const QList<Utterance> &utterances);
