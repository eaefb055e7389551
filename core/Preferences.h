// SPDX-License-Identifier: GPL-3.0-or-later
// The encodings of the preferences file "Tirolla.ini": 4-byte IEEE floats in
// little-endian order (as the existing files have them), booleans as 1.0 and
// 0.0, integers as floats, names as a length byte and UTF-8 bytes. Older
// versions wrote names in the Windows code page; such bytes are read as
// Windows-1252 and kept as they are while the name is unchanged.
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
// The bytes of a name as stored; nameText() reads them.
QByteArray readName(QIODevice &stream);

void writeFloat(QIODevice &stream, float value);
void writeName(QIODevice &stream, const QByteArray &bytes);

// The text of stored name bytes: UTF-8, or Windows-1252 where they are not UTF-8.
QString nameText(const QByteArray &bytes);
// The UTF-8 bytes of a name, cut at a character boundary to fit the length byte.
QByteArray nameBytes(const QString &name);
// What to store for `name`: the bytes it was read as while it still reads
// as `name`, its UTF-8 bytes once it was changed.
QByteArray bytesToStore(const QString &name, const QByteArray &read);

// The file's layout over the shared state. Reading sets every value it
// covers, full screen always off.
void readState(QIODevice &stream);
void writeState(QIODevice &stream);
void writeBool(QIODevice &stream, bool value);
// The values of a first start.
void setDefaults();
// Reads the file from the application's folder (and remembers that it came
// from there), else from the user's preferences folder, else sets the defaults.
void load();
// Writes the file back where it came from; a failed write keeps the old file.
void save();
} // namespace Prefs
