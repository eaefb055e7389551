// SPDX-License-Identifier: GPL-3.0-or-later
#include "unihelp/HelpArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIODevice>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace HelpArchive {

namespace {

constexpr char Magic[] = "TIRHELP1";
constexpr qint64 MagicSize = 8;
constexpr qint64 ChunkSize = 64 * 1024;

Result failure(const QString &message)
{
    return { false, message };
}

// Reads exactly `size` bytes or nothing.
std::optional<QByteArray> readExactly(QIODevice &device, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(bytes.data() + done, size - done);
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return bytes;
}

template<typename T> std::optional<T> readNumber(QIODevice &device)
{
    const std::optional<QByteArray> bytes = readExactly(device, sizeof(T));
    if (!bytes)
        return std::nullopt;
    return qFromBigEndian<T>(bytes->constData());
}

template<typename T> bool writeNumber(QIODevice &device, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    return device.write(bytes, sizeof(T)) == qint64(sizeof(T));
}

bool isDeviceName(const QString &part)
{
    // Windows opens these devices whatever extension follows.
    const QString base = part.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed { QStringLiteral("CON"), QStringLiteral("PRN"),
        QStringLiteral("AUX"), QStringLiteral("NUL"), QStringLiteral("CONIN$"),
        QStringLiteral("CONOUT$") };
    if (fixed.contains(base))
        return true;
    return base.size() == 4
        && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && (base.at(3).isDigit() || base.at(3) == QChar(0xB9) || base.at(3) == QChar(0xB2)
            || base.at(3) == QChar(0xB3));
}

bool isSafePart(const QString &part)
{
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    // Windows drops trailing dots and blanks, so "a." would alias "a".
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : part) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        if (QStringView(u"\\:*?\"<>|").contains(c))
            return false;
    }
    return !isDeviceName(part);
}

// Creates the parent folders of `relative` below `folder`, one by one, so
// that an existing file of the same name stops the walk instead of being
// replaced.
bool makeParents(const QString &folder, const QStringList &parts)
{
    QDir dir(folder);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QFileInfo info(dir.filePath(parts.at(i)));
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (!info.exists() && !dir.mkdir(parts.at(i)))
            return false;
        if (!dir.cd(parts.at(i)))
            return false;
    }
    return true;
}

Result copyContents(QIODevice &device, QFile &file, quint32 size)
{
    qint64 left = size;
    while (left > 0) {
        const std::optional<QByteArray> chunk = readExactly(device, std::min(left, ChunkSize));
        if (!chunk)
            return failure(
                QStringLiteral("the archive ends inside the file %1").arg(file.fileName()));
        if (file.write(*chunk) != chunk->size())
            return failure(
                QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        left -= chunk->size();
    }
    return { true, {} };
}

} // namespace

bool isSafeEntryName(const QString &name, const Limits &limits)
{
    if (name.isEmpty() || name.toUtf8().size() > limits.maxNameBytes)
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() > limits.maxNameParts)
        return false;
    return std::all_of(parts.cbegin(), parts.cend(), isSafePart);
}

Result unpack(QIODevice &device, const QString &folder, const Limits &limits)
{
    const QString root = QDir(folder).absolutePath();
    if (folder.isEmpty() || !QFileInfo(root).isDir())
        return failure(QStringLiteral("the folder to unpack into does not exist"));

    const std::optional<QByteArray> magic = readExactly(device, MagicSize);
    if (!magic || *magic != QByteArray(Magic, MagicSize))
        return failure(QStringLiteral("not a help archive"));
    const std::optional<quint32> count = readNumber<quint32>(device);
    if (!count)
        return failure(QStringLiteral("the archive ends before its entry count"));
    if (*count > limits.maxEntries)
        return failure(QStringLiteral("the archive holds too many entries (%1)").arg(*count));

    QSet<QString> seen;
    qint64 total = 0;
    for (quint32 entry = 0; entry < *count; ++entry) {
        const std::optional<quint16> nameBytes = readNumber<quint16>(device);
        if (!nameBytes)
            return failure(QStringLiteral("the archive ends before entry %1").arg(entry + 1));
        if (*nameBytes == 0 || *nameBytes > limits.maxNameBytes)
            return failure(
                QStringLiteral("entry %1 has a name of %2 bytes").arg(entry + 1).arg(*nameBytes));
        const std::optional<QByteArray> rawName = readExactly(device, *nameBytes);
        if (!rawName)
            return failure(
                QStringLiteral("the archive ends inside the name of entry %1").arg(entry + 1));
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString name = decoder.decode(*rawName);
        if (decoder.hasError() || !isSafeEntryName(name, limits))
            return failure(QStringLiteral("entry %1 has an unsafe name").arg(entry + 1));
        // Case-blind, as the file systems of Windows and macOS are.
        if (seen.contains(name.toCaseFolded()))
            return failure(QStringLiteral("the name %1 occurs twice").arg(name));
        seen.insert(name.toCaseFolded());

        const std::optional<quint32> size = readNumber<quint32>(device);
        if (!size)
            return failure(QStringLiteral("the archive ends before the size of %1").arg(name));
        total += *size;
        if (*size > limits.maxEntryBytes || total > limits.maxTotalBytes)
            return failure(QStringLiteral("the file %1 is too big").arg(name));

        const QStringList parts = name.split(QLatin1Char('/'));
        const QString target = QDir(root).filePath(name);
        if (!QDir::cleanPath(target).startsWith(root + QLatin1Char('/'))
            || !makeParents(root, parts))
            return failure(QStringLiteral("cannot place %1 in the help folder").arg(name));
        QFile file(target);
        // NewOnly: never follows or replaces what is already there.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failure(QStringLiteral("cannot create %1: %2").arg(name, file.errorString()));
        if (const Result copied = copyContents(device, file, *size); !copied.ok)
            return copied;
    }
    if (!device.atEnd())
        return failure(QStringLiteral("the archive has data after its last entry"));
    return { true, {} };
}

Result pack(QIODevice &device, const QString &root, const QStringList &files)
{
    if (device.write(Magic, MagicSize) != MagicSize
        || !writeNumber<quint32>(device, quint32(files.size())))
        return failure(QStringLiteral("cannot write the archive: %1").arg(device.errorString()));
    for (const QString &name : files) {
        if (!isSafeEntryName(name))
            return failure(QStringLiteral("the name %1 cannot be stored").arg(name));
        QFile file(QDir(root).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return failure(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
        const QByteArray contents = file.readAll();
        if (contents.size() > qsizetype(Limits().maxEntryBytes))
            return failure(QStringLiteral("the file %1 is too big").arg(name));
        const QByteArray rawName = name.toUtf8();
        if (!writeNumber<quint16>(device, quint16(rawName.size()))
            || device.write(rawName) != rawName.size()
            || !writeNumber<quint32>(device, quint32(contents.size()))
            || device.write(contents) != contents.size())
            return failure(
                QStringLiteral("cannot write the archive: %1").arg(device.errorString()));
    }
    return { true, {} };
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace HelpArchive
