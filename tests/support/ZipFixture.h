// SPDX-License-Identifier: GPL-3.0-or-later
// Zip archives made in the tests, hostile ones included.
#pragma once

#include <QByteArray>
#include <QList>

namespace ZipFixture {

constexpr quint32 PlainFile = 0100644;
constexpr quint32 Folder = 0040755;
constexpr quint32 Link = 0120777;
constexpr quint32 Fifo = 0010644;

struct Entry
{
    QByteArray name; // stored as given, whatever it holds
    QByteArray data;
    quint32 unixMode = PlainFile;
    bool encrypted = false;
    bool stored = false; // no compression: the data shows in the archive as is
};

// An archive written with libzip.
QByteArray archive(const QList<Entry> &entries);

// An archive written byte by byte, for what libzip will not write (the
// same name twice): stored entries, Unix attributes.
QByteArray craftedArchive(const QList<Entry> &entries);

// Makes the headers of a one-entry archive claim `size` unpacked bytes.
QByteArray withDeclaredSize(QByteArray archive, quint32 size);

} // namespace ZipFixture
