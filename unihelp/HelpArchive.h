// SPDX-License-Identifier: GPL-3.0-or-later
// The help archive ("Help.vv"): the help pages packed into one zip file.
//
// Names are UTF-8 paths relative to the help folder with '/' between their
// parts. The packer stores plain files only; the unpacker also accepts
// folder entries (a name ending in '/'), but nothing else: no links, devices
// or encrypted entries, nothing that could land outside the folder it
// unpacks into.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

namespace HelpArchive {

// What an archive may hold at most; anything beyond is refused as damaged.
// Sizes are counted while unpacking, not taken from the archive's headers.
struct Limits
{
    qint64 maxArchiveBytes = 64 * 1024 * 1024;
    qint64 maxEntries = 4096;
    int maxNameBytes = 255;
    int maxNameParts = 8;
    qint64 maxEntryBytes = 32 * 1024 * 1024;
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

// Unpacks the zip archive read from `device` into `folder`, which must
// exist. Writes nothing outside `folder`, never follows a link and never
// replaces an existing file. On failure it removes what it had unpacked, so
// the folder is left as it was.
Result unpack(QIODevice &device, const QString &folder, const Limits &limits = {});

// Packs the given files (paths relative to `root`, in this order) into a
// zip archive written to `device`.
Result pack(QIODevice &device, const QString &root, const QStringList &files);

// Every file below `folder`, relative, in name order.
QStringList filesBelow(const QString &folder);

} // namespace HelpArchive
