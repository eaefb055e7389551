// SPDX-License-Identifier: GPL-3.0-or-later
// The encodings of the preferences file "Tirolla.ini": 4-byte IEEE floats in
// little-endian order (as the existing files have them), booleans as 1.0 and
// 0.0, integers as floats, names as a length byte and UTF-8 bytes.
// Reads past the end yield zero, false and empty.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace Prefs {
inline constexpr char FileName[] = "Tirolla.ini";
inline constexpr int MaxNameBytes = 255;

float readFloat(QIODevice &stream);
bool readBool(QIODevice &stream);
// NaN and values outside the 32-bit range read as 0.
qint32 readInt(QIODevice &stream);
QString readName(QIODevice &stream);

void writeFloat(QIODevice &stream, float value);
void writeName(QIODevice &stream, const QString &name);

// The UTF-8 bytes of a name, cut at a character boundary to fit the length byte.
QByteArray nameBytes(const QString &name);
} // namespace Prefs
