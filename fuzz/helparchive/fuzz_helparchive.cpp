// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the help-archive unpacker on untrusted bytes. Whatever
// "Help.vv" holds, the unpacker writes only safe names below its folder and
// nothing else, leaves the folder as it was when it refuses, and what it
// accepted packs and unpacks again to the same files.
#include "unihelp/HelpArchive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// A fault in our own invariants, not in the input: stop like a crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Smaller than the product's, so each input stays quick; the checks against
// them are the same.
HelpArchive::Limits limits()
{
    HelpArchive::Limits small;
    small.maxArchiveBytes = 1024 * 1024;
    small.maxEntries = 256;
    small.maxEntryBytes = 1024 * 1024;
    small.maxTotalBytes = 4 * 1024 * 1024;
    return small;
}

constexpr auto Everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).entryList(Everything).isEmpty();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every item below `folder` is a plain file or folder with a safe name, and
// the files hold at most the total the limits allow.
void requireSafeTree(const QString &folder)
{
    qint64 total = 0;
    QDirIterator items(folder, Everything, QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QFileInfo item(items.next());
        require(!item.isSymLink() && (item.isFile() || item.isDir()));
        require(
            HelpArchive::isSafeEntryName(QDir(folder).relativeFilePath(item.filePath()), limits()));
        if (item.isFile())
            total += item.size();
    }
    require(total <= limits().maxTotalBytes);
}

HelpArchive::Result unpackInto(const QByteArray &bytes, const QString &folder)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    require(QDir().mkpath(folder));
    return HelpArchive::unpack(buffer, folder, limits());
}

// What was unpacked packs into an archive that unpacks to the same files.
void requireRepacks(const QString &folder, const QString &again)
{
    const QStringList files = HelpArchive::filesBelow(folder);
    QBuffer packed;
    packed.open(QIODevice::WriteOnly);
    require(HelpArchive::pack(packed, folder, files).ok);
    require(unpackInto(packed.data(), again).ok);
    require(HelpArchive::filesBelow(again) == files);
    for (const QString &file : files)
        require(contents(QDir(again).filePath(file)) == contents(QDir(folder).filePath(file)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir base;
    require(base.isValid());
    const QString folder = base.filePath(QStringLiteral("help"));
    const QString again = base.filePath(QStringLiteral("again"));

    const auto result
        = unpackInto(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), folder);
    if (result.ok) {
        requireSafeTree(folder);
        requireRepacks(folder, again);
    } else {
        require(!result.error.isEmpty());
        require(isEmptyFolder(folder));
    }
    // Nothing landed beside the folders it was given.
    for (const QString &name : QDir(base.path()).entryList(Everything))
        require(name == QLatin1String("help") || name == QLatin1String("again"));

    QDir(folder).removeRecursively();
    QDir(again).removeRecursively();
    return 0;
}
