// SPDX-License-Identifier: GPL-3.0-or-later
// Preferences files written for tests: by the program's own writer, in two
// clearly different variants, or with one stored name changed by hand.
#pragma once

#include <QByteArray>
#include <QString>

// Writes the defaults with this game kind and set chosen to `path`, then
// resets the shared state, as a user's earlier run would have left it;
// false when the file cannot be written.
bool writePrefs(const QString &path, qint32 kind, qint32 set);

// Two clearly different settings: variant 0 is the defaults (with plain names), variant 1 has
// other flags and long names, so the files differ in length as well.
void setVariant(int variant);
// The preferences file that variant writes.
QByteArray variantBytes(int variant);

// A preferences file's bytes with the stored name of `set` replaced by
// `name` (a length byte and the bytes); the rest stays as it was.
QByteArray withSetName(const QByteArray &file, int set, const QByteArray &name);
