// SPDX-License-Identifier: GPL-3.0-or-later
// Files in a test's temporary folders.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes the bytes, making the folder first; false when not all were written.
bool writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);
// A help archive at `path` with a small page for each name, titled with it;
// false when it cannot be written.
bool writeHelpArchive(const QString &path, const QStringList &pages);
// Copies a folder with all it holds; false at the first failure.
bool copyFolder(const QString &from, const QString &to);
