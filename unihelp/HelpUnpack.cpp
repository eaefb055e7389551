// SPDX-License-Identifier: GPL-3.0-or-later
// Unpacking the help archive. Every entry is checked before anything is
// written; sizes are counted while decompressing, whatever the headers say.
#include "unihelp/HelpArchive.h"
#include "unihelp/ZipHandles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <optional>
#include <vector>

namespace HelpArchive {

namespace {

// Unpacks an archive in two passes, so that one refused by the checks has written nothing. unpack
// reads the device into memory under a size limit and hands the bytes to an Unpacker. Its run()
// first collects all entries, checking name, type and declared size, then checks that their paths
// fit together, and only then creates folders and files. What it creates is noted in m_made, and
// when a step fails unpack calls undo(), which works through that list.
constexpr qint64 ChunkSize = 64 * 1024;
// Unix file types, kept in the upper half of an entry's external attributes.
constexpr zip_uint32_t TypeMask = 0170000;
constexpr zip_uint32_t RegularType = 0100000;
constexpr zip_uint32_t FolderType = 0040000;
constexpr zip_uint32_t LinkType = 0120000;

Result failure(const QString &message)
{
    return { false, message };
}

struct Entry
{
    // libzip's own position, by which writeFile opens the contents without looking up the name
    // again.
    zip_uint64_t index = 0;
    QString name; // a folder's without its trailing '/'
    bool folder = false;
    qint64 size = 0; // as the header says
};

// The whole archive, or nothing when it is larger than `limit`.
std::optional<QByteArray> readWithin(QIODevice &device, qint64 limit)
{
    // A file knows its length, so one that is too big is refused unread. A sequential device does
    // not, and is caught by the count in the loop.
    if (!device.isSequential() && device.size() - device.pos() > limit)
        return std::nullopt;
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = device.read(ChunkSize);
        if (chunk.isEmpty())
            return bytes;
        // Checked before appending, so `bytes` never grows past the limit; exactly `limit` bytes
        // still pass.
        if (bytes.size() + chunk.size() > limit)
            return std::nullopt;
        bytes += chunk;
    }
}

// The name as stored, if it is valid UTF-8.
std::optional<QString> storedName(zip_t *archive, zip_uint64_t index)
{
    // Asked for raw because libzip would otherwise guess the encoding and convert the name, which
    // would hide that it is not UTF-8.
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString name = decoder.decode(QByteArrayView(raw));
    // The decoder puts replacement characters where bytes are invalid and goes on, so only this
    // flag tells that the name was altered.
    if (decoder.hasError())
        return std::nullopt;
    return name;
}

// Unix systems record the file type; only plain files and folders pass.
Result checkType(zip_t *archive, const Entry &entry)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, entry.index, 0, &system, &attributes) != 0)
        return failure(QStringLiteral("the attributes of %1 cannot be read").arg(entry.name));
    // For other systems the upper half of the attributes is not read as a Unix mode, so there is
    // no type to judge.
    if (system != ZIP_OPSYS_UNIX && system != ZIP_OPSYS_OS_X)
        return { true, {} };
    // pack stores the mode 0100644 there; shifted down and masked it gives 0100000, which is
    // RegularType.
    const zip_uint32_t type = (attributes >> 16) & TypeMask;
    if (type == LinkType)
        return failure(QStringLiteral("%1 is a link").arg(entry.name));
    // Folder entries written without a type of their own say "plain file".
    if (type != 0 && type != RegularType && !(entry.folder && type == FolderType))
        return failure(QStringLiteral("%1 is neither a plain file nor a folder").arg(entry.name));
    return { true, {} };
}

// No two entries may land on the same path, nor differ only in case, which
// the file systems of Windows and macOS do not tell apart; and no file may
// stand where another entry needs a folder.
Result checkLayout(const std::vector<Entry> &entries)
{
    struct Placed
    {
        QString spelling;
        bool folder = false;
    };
    // The key is the case-folded path, so "Img" and "img" meet in one slot; the value keeps the
    // spelling that came first.
    QHash<QString, Placed> placed;
    auto place = [&placed](const QString &path, bool folder) {
        const QString key = path.toCaseFolded();
        const auto found = placed.constFind(key);
        if (found == placed.cend()) {
            placed.insert(key, { path, folder });
            return true;
        }
        // A folder may come up again, as "img" does for "img/a.png" and "img/b.png". "Img/c.png"
        // after these fails on the spelling, and a plain file named "img" fails for not being a
        // folder.
        return folder && found->folder && found->spelling == path;
    };
    for (const Entry &entry : entries) {
        const QStringList parts = entry.name.split(QLatin1Char('/'));
        bool fits = true;
        // For "a/b/c.html" this places "a" and "a/b" as folders. The full name follows below with
        // its own kind.
        for (qsizetype depth = 1; fits && depth < parts.size(); ++depth)
            fits = place(parts.first(depth).join(QLatin1Char('/')), true);
        if (!fits || !place(entry.name, entry.folder))
            return failure(QStringLiteral("%1 clashes with another entry").arg(entry.name));
    }
    return { true, {} };
}

// Serves one archive: the totals are not set back between calls of run(), and undo() needs the
// list that run() has left.
class Unpacker
{
public:
    Unpacker(const QString &root, const Limits &limits)
        : m_root(root)
        , m_limits(limits)
    { }

    Result run(const QByteArray &bytes);
    // Removes what run() made, newest first.
    void undo();

private:
    Result readEntries(zip_t *archive, std::vector<Entry> &entries);
    Result readEntry(zip_t *archive, zip_uint64_t index, Entry &entry);
    Result makeFolders(const QStringList &parts);
    Result writeFile(zip_t *archive, const Entry &entry);
    Result copyContents(zip_file_t *source, QFile &file, const Entry &entry);

    QString m_root;
    Limits m_limits;
    // The sum of the sizes in the headers, complete before anything is written.
    qint64 m_declaredTotal = 0;
    // The bytes really decompressed so far, over all files.
    qint64 m_total = 0;
    QList<std::pair<QString, bool>> m_made; // path, is a folder
};

Result Unpacker::run(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return failure(QStringLiteral("the archive is empty"));
    Zip::Error error;
    // libzip reads from `bytes` without copying or freeing them, so they have to outlive
    // `archive`.
    Zip::Source source(zip_source_buffer_create(bytes.constData(), bytes.size(), 0, error.get()));
    if (!source)
        return failure(error.text());
    // ZIP_CHECKCONS has libzip compare the archive's directory with the headers before each file,
    // so an inconsistent archive is refused on opening.
    const Zip::Archive archive = Zip::open(std::move(source), ZIP_RDONLY | ZIP_CHECKCONS, error);
    if (!archive)
        return failure(QStringLiteral("not a help archive: %1").arg(error.text()));

    std::vector<Entry> entries;
    if (const Result read = readEntries(archive.get(), entries); !read.ok)
        return read;
    if (const Result layout = checkLayout(entries); !layout.ok)
        return layout;
    // From here on the disk changes. A failure returns at once and leaves what was made, so the
    // caller has to call undo().
    for (const Entry &entry : entries) {
        const Result written = entry.folder ? makeFolders(entry.name.split(QLatin1Char('/')))
                                            : writeFile(archive.get(), entry);
        if (!written.ok)
            return written;
    }
    return { true, {} };
}

void Unpacker::undo()
{
    // Goes backwards because a folder is noted before what lies in it, and rmdir removes only
    // empty folders.
    for (auto made = m_made.crbegin(); made != m_made.crend(); ++made) {
        if (made->second)
            QDir().rmdir(made->first);
        else
            QFile::remove(made->first);
    }
    m_made.clear();
}

Result Unpacker::readEntries(zip_t *archive, std::vector<Entry> &entries)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0)
        return failure(QStringLiteral("the archive holds no files"));
    // Checked before the vector is sized, so the archive's own count cannot ask for any amount of
    // memory.
    if (count > m_limits.maxEntries)
        return failure(QStringLiteral("the archive holds too many entries (%1)").arg(count));
    entries.resize(size_t(count));
    for (zip_int64_t index = 0; index < count; ++index) {
        if (const Result read = readEntry(archive, zip_uint64_t(index), entries[size_t(index)]);
            !read.ok)
            return read;
    }
    return { true, {} };
}

Result Unpacker::readEntry(zip_t *archive, zip_uint64_t index, Entry &entry)
{
    entry.index = index;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size has to be marked as known, since the limits below and the final length check in
    // copyContents use it.
    if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return failure(QStringLiteral("entry %1 cannot be read").arg(index + 1));
    // Up to the name check, messages give the entry's number counted from 1, as there is no usable
    // name to show yet.
    const std::optional<QString> name = storedName(archive, index);
    if (!name)
        return failure(QStringLiteral("entry %1 has a name that is not UTF-8").arg(index + 1));
    entry.name = *name;
    entry.folder = entry.name.endsWith(QLatin1Char('/'));
    // "img/" becomes the folder "img". Only one slash is cut, so "img//" leaves "img/" and fails
    // the name check on its empty last part.
    if (entry.folder)
        entry.name.chop(1);
    if (!isSafeEntryName(entry.name, m_limits))
        return failure(QStringLiteral("entry %1 has an unsafe name").arg(index + 1));

    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return failure(QStringLiteral("%1 is encrypted").arg(entry.name));
    // The header's size only turns archives away early; the bytes are
    // counted again while unpacking.
    if (stat.size > quint64(m_limits.maxEntryBytes))
        return failure(QStringLiteral("the file %1 is too big").arg(entry.name));
    entry.size = qint64(stat.size);
    // Compared after each entry, and each is within its own limit, so the sum stops growing long
    // before it could overflow.
    m_declaredTotal += entry.size;
    if (m_declaredTotal > m_limits.maxTotalBytes)
        return failure(QStringLiteral("the files are too big together"));
    if (entry.folder && entry.size != 0)
        return failure(QStringLiteral("the folder %1 has contents").arg(entry.name));
    return checkType(archive, entry);
}

// Creates the folders one by one, so that a link or a file in the way stops
// the walk instead of being followed or replaced.
Result Unpacker::makeFolders(const QStringList &parts)
{
    QString path = m_root;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // A link is asked for by itself because exists() and isDir() look at its target: a link to
        // a folder would pass for a folder, and a broken one for nothing at all.
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return failure(QStringLiteral("cannot place %1 in the help folder")
                               .arg(QDir(m_root).relativeFilePath(path)));
        // Not noted in m_made, so undo() keeps folders that were there before the unpacking.
        if (info.exists())
            continue;
        if (!QDir().mkdir(path))
            return failure(QStringLiteral("cannot make the folder %1").arg(path));
        m_made.append({ path, true });
    }
    return { true, {} };
}

Result Unpacker::writeFile(zip_t *archive, const Entry &entry)
{
    const QStringList parts = entry.name.split(QLatin1Char('/'));
    // For "img/a.png" this makes "img", so an archive needs no folder entries. For a file at the
    // top the list is empty and nothing is made.
    if (const Result folders = makeFolders(parts.first(parts.size() - 1)); !folders.ok)
        return folders;
    const QString path = m_root + QLatin1Char('/') + entry.name;
    // Checks the finished path once more, after the name check in readEntry. The added slash keeps
    // a neighbour such as "/tmp/help2" from counting as below "/tmp/help".
    if (!QDir::cleanPath(path).startsWith(m_root + QLatin1Char('/')))
        return failure(QStringLiteral("cannot place %1 in the help folder").arg(entry.name));
    QFile file(path);
    // NewOnly: neither follows nor replaces what is already there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return failure(QStringLiteral("cannot create %1: %2").arg(entry.name, file.errorString()));
    // Noted before any bytes are written, so undo() also removes a file that broke off halfway. It
    // must not come before the open: a file that was already there makes that fail and would then
    // be deleted.
    m_made.append({ path, false });

    Zip::File source(zip_fopen_index(archive, entry.index, 0));
    if (!source)
        return failure(QStringLiteral("cannot read %1: %2")
                           .arg(entry.name, QString::fromLocal8Bit(zip_strerror(archive))));
    if (const Result copied = copyContents(source.get(), file, entry); !copied.ok)
        return copied;
    // Closing reports what only shows at the end, such as a wrong checksum.
    if (const int closed = zip_fclose(source.release()); closed != 0) {
        // The handle is gone by now and zip_fclose has returned a bare error code, so the text has
        // to come from a fresh error object.
        Zip::Error error;
        zip_error_set(error.get(), closed, 0);
        return failure(QStringLiteral("%1 is damaged: %2").arg(entry.name, error.text()));
    }
    // QFile buffers what it writes, so a full disk may show only here; when the destructor closes
    // the file nobody would see the error.
    if (!file.flush())
        return failure(QStringLiteral("cannot write %1: %2").arg(entry.name, file.errorString()));
    return { true, {} };
}

Result Unpacker::copyContents(zip_file_t *source, QFile &file, const Entry &entry)
{
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(source, chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0)
            return failure(QStringLiteral("%1 is damaged: %2")
                               .arg(entry.name, QString::fromLocal8Bit(zip_file_strerror(source))));
        if (got == 0)
            break;
        // Both totals are checked before the chunk is written. An entry that declares 10 bytes but
        // unpacks to far more is stopped at the limit, not after filling the disk.
        written += got;
        m_total += got;
        if (written > m_limits.maxEntryBytes)
            return failure(QStringLiteral("the file %1 is too big").arg(entry.name));
        if (m_total > m_limits.maxTotalBytes)
            return failure(QStringLiteral("the files are too big together"));
        if (file.write(chunk.constData(), got) != got)
            return failure(
                QStringLiteral("cannot write %1: %2").arg(entry.name, file.errorString()));
    }
    // Catches a difference either way, for instance 90 bytes where the header declared 100.
    if (written != entry.size)
        return failure(QStringLiteral("%1 is not as long as its header says").arg(entry.name));
    return { true, {} };
}

} // namespace

Result unpack(QIODevice &device, const QString &folder, const Limits &limits)
{
    // An empty path would name the current folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return failure(QStringLiteral("the folder to unpack into does not exist"));
    const std::optional<QByteArray> bytes = readWithin(device, limits.maxArchiveBytes);
    if (!bytes)
        return failure(
            QStringLiteral("the archive is larger than %1 bytes").arg(limits.maxArchiveBytes));
    // Made absolute and clean because writeFile compares cleaned paths with this prefix; a
    // relative root or one with ".." in it would not match.
    Unpacker unpacker(QDir::cleanPath(QDir(folder).absolutePath()), limits);
    const Result result = unpacker.run(*bytes);
    // run() has returned, so its files are closed, which Windows requires before they can be
    // removed.
    if (!result.ok)
        unpacker.undo();
    return result;
}

} // namespace HelpArchive
