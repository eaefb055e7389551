// SPDX-License-Identifier: GPL-3.0-or-later
// The help archive ("Help.vv"): the help pages packed into one file.
//
// Layout, every integer big-endian:
//   magic     8 bytes   "TIRHELP1"
//   count     uint32    number of entries
//   count entries, each:
//     nameLen uint16    length of the name in bytes
//     name    nameLen   UTF-8 path relative to the help folder, '/' between parts
//     dataLen uint32    length of the contents in bytes
//     data    dataLen   the file's contents
//   nothing follows the last entry.
//
// Only plain files are stored; folders come from the names. There are no
// links, permissions or times: nothing in the archive can point outside the
// folder it is unpacked into.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace HelpArchive {

// What an archive may hold at most; anything beyond is refused as damaged.
struct Limits
{
    quint32 maxEntries = 4096;
    quint16 maxNameBytes = 255;
    int maxNameParts = 8;
    quint32 maxEntryBytes = 32 * 1024 * 1024;
    qint64 maxTotalBytes = 256 * 1024 * 1024;
};

struct Result
{
    bool ok = false;
    QString error; // empty when ok
};

// Whether `name` may be written below the unpack folder: relative, '/'
// between its parts, no empty, "." or ".." part, nothing a Windows file
// system treats specially (drive letters, device names, trailing dots).
bool isSafeEntryName(const QString &name, const Limits &limits = {});

// Unpacks the archive read from `device` into `folder`, which must exist.
// Writes nothing outside `folder` and never replaces an existing file. On
// failure the folder may hold part of the archive; the caller discards it.
Result unpack(QIODevice &device, const QString &folder, const Limits &limits = {});

// Packs the given files (paths relative to `root`, in this order).
Result pack(QIODevice &device, const QString &root, const QStringList &files);

// Every file below `folder`, relative, in name order.
QStringList filesBelow(const QString &folder);

} // namespace HelpArchive
