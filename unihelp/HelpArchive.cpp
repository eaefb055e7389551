// SPDX-License-Identifier: GPL-3.0-or-later
// Entry names, and packing the help pages into a zip archive.
#include "unihelp/HelpArchive.h"
#include "unihelp/ZipHandles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <vector>

namespace HelpArchive {

namespace {

// A fixed time keeps the archive the same from build to build.
constexpr time_t PackedTime = 946728000; // 2000-01-01 12:00 UTC
// A regular file with rw-r--r--, whatever the source file's own mode is. addFile shifts it into
// the upper half of the attributes, where checkType finds it when unpacking.
constexpr zip_uint32_t PlainFileMode = 0100644;

Result failure(const QString &message)
{
    return { false, message };
}

// Looks at what stands before the first dot, trimmed and in capitals: "nul.tar.gz" and "Con .html"
// are devices, "console.html" is not.
bool isDeviceName(const QString &part)
{
    // Windows opens these devices whatever extension follows.
    const QString base = part.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList fixed { QStringLiteral("CON"), QStringLiteral("PRN"),
        QStringLiteral("AUX"), QStringLiteral("NUL"), QStringLiteral("CONIN$"),
        QStringLiteral("CONOUT$") };
    if (fixed.contains(base))
        return true;
    // The three character codes are the superscripts ¹, ² and ³, which Windows also accepts as
    // digits here. "COM1.html" is refused, while "COM10.html" passes because its base has five
    // characters.
    return base.size() == 4
        && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && (base.at(3).isDigit() || base.at(3) == QChar(0xB9) || base.at(3) == QChar(0xB2)
            || base.at(3) == QChar(0xB3));
}

bool isSafePart(const QString &part)
{
    // isSafeEntryName splits at '/', so an absolute "/a" or a doubled slash as in "a//b" arrives
    // here as an empty part.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    // Windows drops trailing dots and blanks, so "a." would alias "a".
    if (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : part) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        // The colon rules out drive letters, and the backslash a second separator that Windows
        // would honour although the split at '/' did not see it.
        if (QStringView(u"\\:*?\"<>|").contains(c))
            return false;
    }
    return !isDeviceName(part);
}

// Adds one file to `archive`; `contents` must live until the archive closes.
Result addFile(zip_t *archive, const QString &name, const QByteArray &contents)
{
    // The last 0 tells libzip not to free the bytes. It keeps only the pointer and reads through
    // it when the archive is closed.
    Zip::Source source(zip_source_buffer(archive, contents.constData(), contents.size(), 0));
    if (!source)
        return failure(QString::fromLocal8Bit(zip_strerror(archive)));
    // libzip takes over the source only when this succeeds. After a failure `source` still has to
    // free it, so release() must come after the check.
    const zip_int64_t index
        = zip_file_add(archive, name.toUtf8().constData(), source.get(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        return failure(QString::fromLocal8Bit(zip_strerror(archive)));
    source.release(); // the archive owns it now
    if (zip_file_set_mtime(archive, zip_uint64_t(index), PackedTime, 0) != 0
        || zip_file_set_external_attributes(
               archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, PlainFileMode << 16)
            != 0)
        return failure(QString::fromLocal8Bit(zip_strerror(archive)));
    return { true, {} };
}

// Copies the finished archive out of libzip's memory buffer.
Result copyOut(zip_source_t *buffer, QIODevice &device)
{
    // The buffer holds the archive only once zip_close has written it, so pack calls this last.
    if (zip_source_open(buffer) != 0)
        return failure(QString::fromLocal8Bit(zip_error_strerror(zip_source_error(buffer))));
    Result result { true, {} };
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_source_read(buffer, chunk, sizeof chunk);
        if (got < 0)
            result = failure(QString::fromLocal8Bit(zip_error_strerror(zip_source_error(buffer))));
        // Zero is the end and keeps the good result; a negative count has just set the failure.
        // Both leave by break, so that the source is closed below.
        if (got <= 0)
            break;
        if (device.write(chunk, got) != got) {
            result = failure(device.errorString());
            break;
        }
    }
    zip_source_close(buffer);
    return result;
}

} // namespace

// Both sides use this, pack before storing a name and the unpacker before writing one, so with the
// default limits pack stores no name that unpack would refuse.
bool isSafeEntryName(const QString &name, const Limits &limits)
{
    // The limit counts UTF-8 bytes, not characters: 128 times "ü" makes 256 bytes, one over the
    // default.
    if (name.isEmpty() || name.toUtf8().size() > limits.maxNameBytes)
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    // The file name counts as a part, so the default of 8 allows seven folders and the file.
    if (parts.size() > limits.maxNameParts)
        return false;
    return std::all_of(parts.cbegin(), parts.cend(), isSafePart);
}

// Builds the archive in memory and writes to `device` only after zip_close has succeeded, so a bad
// name or an unreadable file leaves the device untouched.
Result pack(QIODevice &device, const QString &root, const QStringList &files)
{
    if (files.isEmpty())
        return failure(QStringLiteral("there are no files to pack"));
    Zip::Error error;
    Zip::Source buffer(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!buffer)
        return failure(error.text());
    // A second reference: the archive takes one, the buffer stays ours.
    zip_source_keep(buffer.get());
    Zip::Archive archive = Zip::open(Zip::Source(buffer.get()), ZIP_TRUNCATE, error);
    if (!archive)
        return failure(error.text());

    // Keeps the bytes of all files until the function ends, because libzip reads them only in
    // zip_close.
    std::vector<QByteArray> contents;
    contents.reserve(files.size());
    for (const QString &name : files) {
        if (!isSafeEntryName(name))
            return failure(QStringLiteral("the name %1 cannot be stored").arg(name));
        QFile file(QDir(root).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return failure(QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
        contents.push_back(file.readAll());
        // The unpacker's default limit, so that it will not refuse what was packed here. A file of
        // exactly that size still passes.
        if (contents.back().size() > Limits().maxEntryBytes)
            return failure(QStringLiteral("the file %1 is too big").arg(name));
        if (const Result added = addFile(archive.get(), name, contents.back()); !added.ok)
            return failure(QStringLiteral("cannot pack %1: %2").arg(name, added.error));
    }
    // The compressing happens here. On failure libzip leaves the archive open, so its error text
    // can still be read and `archive` still owns it.
    if (zip_close(archive.get()) != 0)
        return failure(QStringLiteral("cannot write the archive: %1")
                           .arg(QString::fromLocal8Bit(zip_strerror(archive.get()))));
    archive.release(); // zip_close has freed it
    const Result copied = copyOut(buffer.get(), device);
    if (!copied.ok)
        return failure(QStringLiteral("cannot write the archive: %1").arg(copied.error));
    return copied;
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    // Lists files only, so an empty folder leaves no trace in the archive, and hidden files are
    // left out because the filter does not ask for them.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    // The iterator promises no order; sorting keeps the order of the entries the same from run to
    // run.
    files.sort();
    return files;
}

} // namespace HelpArchive
