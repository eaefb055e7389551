// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeReader.h"

#include <QtEndian>

namespace {
// Reads a PE file held in memory and collects its machine, subsystem, imported and exported names
// and resources, then parses version data separately into a tree of nodes. read() checks the
// headers and loads the section table first, because the directory readers turn addresses into
// file offsets through it. A failed step records its message with fail() and read() stops there,
// keeping what was gathered so far. parseVersion() needs no reader: it works on plain bytes, such
// as the data of one resource.
constexpr quint32 HighBit = 0x80000000u;
constexpr int MaxResourceEntries = 4096;
} // namespace

bool PeReader::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Subtracts rather than adding offset and size, so large values cannot overflow. In a 100-byte
// file, offset 96 with size 4 fits and size 5 does not; size 0 at offset 100 still fits.
bool PeReader::fits(qint64 offset, qint64 size) const
{
    return offset >= 0 && size >= 0 && offset <= m_file.size() && size <= m_file.size() - offset;
}

// Yields 0 outside the file, so a caller that must tell a stored 0 from a missing value has to
// call fits() first.
quint16 PeReader::u16(qint64 offset) const
{
    return fits(offset, 2) ? qFromLittleEndian<quint16>(m_file.constData() + offset) : 0;
}

quint32 PeReader::u32(qint64 offset) const
{
    return fits(offset, 4) ? qFromLittleEndian<quint32>(m_file.constData() + offset) : 0;
}

// Maps a loaded address to its place in the file, or -1. With a section at 0x1000, virtual size
// 0x300, raw size 0x200 and raw offset 0x400, 0x1100 gives 0x500, while 0x1250 gives -1 because
// that part exists only in memory. The result may still lie past the end of the file, so callers
// check it with fits().
qint64 PeReader::fileOffset(quint32 rva) const
{
    for (const Section &s : m_sections) {
        const quint32 size = qMax(s.virtualSize, s.rawSize);
        if (rva >= s.address && rva - s.address < size) {
            const quint32 inside = rva - s.address;
            return inside < s.rawSize ? qint64(s.rawOffset) + inside : -1;
        }
    }
    return -1;
}

// Empty both for an offset outside the file, including the -1 of fileOffset(), and for a string
// with no terminator.
QString PeReader::asciiAt(qint64 offset) const
{
    if (!fits(offset, 1))
        return {};
    const qint64 end = m_file.indexOf('\0', offset);
    return end < 0 ? QString() : QString::fromLatin1(m_file.mid(offset, end - offset));
}

bool PeReader::read(const QByteArray &file)
{
    *this = PeReader();
    m_file = file;
    if (!fits(0, 64) || m_file.left(2) != "MZ")
        return fail(QStringLiteral("no MZ header"));
    const qint64 pe = u32(0x3c);
    // 24 bytes are the 4-byte signature and the 20-byte file header. The explicit length keeps the
    // two zero bytes in the comparison.
    if (!fits(pe, 24) || m_file.mid(pe, 4) != QByteArray("PE\0\0", 4))
        return fail(QStringLiteral("no PE signature"));
    m_machine = u16(pe + 4);
    const int sectionCount = u16(pe + 6);
    const qint64 optional = pe + 24;
    // The optional header varies in length, so its stored size locates the section table.
    const qint64 sectionTable = optional + u16(pe + 20);
    const quint16 magic = u16(optional);
    if (magic != 0x10b && magic != 0x20b)
        return fail(QStringLiteral("unknown optional header"));
    m_subsystem = u16(optional + 68);
    // The 64-bit form (0x20b) has wider fields, which moves the directories 16 bytes further on.
    const qint64 directories = optional + (magic == 0x20b ? 112 : 96);
    const quint32 directoryCount = u32(optional + (magic == 0x20b ? 108 : 92));
    if (!fits(sectionTable, qint64(sectionCount) * 40))
        return fail(QStringLiteral("section table outside the file"));
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 s = sectionTable + i * 40;
        m_sections.append({ u32(s + 12), u32(s + 8), u32(s + 16), u32(s + 20) });
    }
    // An index beyond the stored count gives 0, which is treated like an absent directory.
    auto directory = [&](quint32 index) {
        return index < directoryCount ? u32(directories + index * 8) : 0;
    };
    if (directory(0) && !readExports(directory(0)))
        return false;
    if (directory(1) && !readImports(directory(1)))
        return false;
    if (directory(2)) {
        const qint64 base = fileOffset(directory(2));
        if (base < 0)
            return fail(QStringLiteral("resources outside the file"));
        if (!readResources(base, base, 0, {}))
            return false;
    }
    return true;
}

// Walks 20-byte descriptors until one has no name address; running off the file before that is a
// failure. A name that cannot be read is added as an empty string.
bool PeReader::readImports(quint32 rva)
{
    for (qint64 at = fileOffset(rva);; at += 20) {
        if (!fits(at, 20))
            return fail(QStringLiteral("import table outside the file"));
        const quint32 name = u32(at + 12);
        if (name == 0)
            return true;
        m_imports += asciiAt(fileOffset(name));
    }
}

// Lists exports that have a name; a count of 0 succeeds whatever the name table's address is.
bool PeReader::readExports(quint32 rva)
{
    const qint64 at = fileOffset(rva);
    if (!fits(at, 40))
        return fail(QStringLiteral("export table outside the file"));
    const quint32 count = u32(at + 24);
    const qint64 names = fileOffset(u32(at + 32));
    if (count > 0 && !fits(names, qint64(count) * 4))
        return fail(QStringLiteral("export names outside the file"));
    for (quint32 i = 0; i < count; ++i)
        m_exports += asciiAt(fileOffset(u32(names + i * 4)));
    return true;
}

// Recurses through type, id and language, levels 0 to 2. Offsets inside the tree count from base,
// the root directory, not from the current one. The level limit also ends a directory that points
// back to itself.
bool PeReader::readResources(qint64 base, qint64 directory, int level, PeResource resource)
{
    if (!fits(directory, 16))
        return fail(QStringLiteral("resource directory outside the file"));
    const int entries = u16(directory + 12) + u16(directory + 14);
    if (entries > MaxResourceEntries || !fits(directory + 16, qint64(entries) * 8))
        return fail(QStringLiteral("resource entries outside the file"));
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 16 + i * 8;
        const quint32 name = u32(entry);
        const quint32 target = u32(entry + 4);
        // A fresh copy for each entry keeps what the upper levels filled in without passing one
        // entry's values to its siblings.
        PeResource current = resource;
        quint32 number = name;
        // The high bit marks a name: the other bits lead to a 16-bit length followed by UTF-16
        // characters. Names are accepted for types only.
        if (name & HighBit) {
            const qint64 at = base + (name & ~HighBit);
            const int length = u16(at);
            if (level != 0 || !fits(at + 2, qint64(length) * 2))
                return fail(QStringLiteral("resource name not understood"));
            current.typeName = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(m_file.constData() + at + 2), length);
            current.typeNameAt = at + 2;
            number = 0;
        }
        (level == 0 ? current.typeId : level == 1 ? current.id : current.language) = number;
        if (target & HighBit) {
            // A failure further down has already set its message, so only the depth error is
            // recorded here.
            if (level >= 2 || !readResources(base, base + (target & ~HighBit), level + 1, current))
                return level >= 2 ? fail(QStringLiteral("resource tree too deep")) : false;
            continue;
        }
        // The target counts from base, but the data entry it leads to holds an address, which has
        // to go through the sections.
        const qint64 data = fileOffset(u32(base + target));
        const quint32 size = u32(base + target + 4);
        if (level != 2 || !fits(base + target, 16) || !fits(data, size))
            return fail(QStringLiteral("resource data outside the file"));
        current.data = m_file.mid(data, size);
        m_resources += current;
    }
    return true;
}

QString VersionNode::text() const
{
    QString result = QString::fromUtf16(
        reinterpret_cast<const char16_t *>(value.constData()), value.size() / 2);
    while (result.endsWith(QChar(0)))
        result.chop(1);
    return result;
}

namespace {

// Rounds up to a multiple of 4: 38 becomes 40, and 40 stays.
qsizetype aligned(qsizetype at)
{
    return (at + 3) & ~qsizetype(3);
}

// Reads a 6-byte header, a zero-terminated UTF-16 key, the value and then the children, all within
// the node's own length. Padding is measured from the start of data, so data must begin at the
// root node. A 15-character key in the root ends at 38, and its value starts at 40.
bool parseNode(const QByteArray &data, qsizetype at, qsizetype end, VersionNode &node)
{
    if (end > data.size() || at + 6 > end)
        return false;
    const quint16 length = qFromLittleEndian<quint16>(data.constData() + at);
    const quint16 valueLength = qFromLittleEndian<quint16>(data.constData() + at + 2);
    node.type = qFromLittleEndian<quint16>(data.constData() + at + 4);
    const qsizetype nodeEnd = at + length;
    // The minimum of 6 also guarantees that the loop over the children moves forward.
    if (length < 6 || nodeEnd > end)
        return false;
    qsizetype key = at + 6;
    for (;; key += 2) {
        if (key + 2 > nodeEnd)
            return false;
        const quint16 unit = qFromLittleEndian<quint16>(data.constData() + key);
        if (unit == 0)
            break;
        node.key += QChar(unit);
    }
    const qsizetype value = aligned(key + 2);
    // Text lengths count 16-bit units, binary ones bytes: a length of 5 means 10 bytes of text.
    const qsizetype valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    if (value + valueBytes > nodeEnd)
        return false;
    node.value = data.mid(value, valueBytes);
    for (qsizetype child = aligned(value + valueBytes); child < nodeEnd;) {
        VersionNode next;
        if (!parseNode(data, child, nodeEnd, next))
            return false;
        child = aligned(child + qFromLittleEndian<quint16>(data.constData() + child));
        node.children += next;
    }
    return true;
}

} // namespace

bool parseVersion(const QByteArray &data, VersionNode &root)
{
    // Clears the old content, since parsing appends to the key and the children.
    root = VersionNode();
    return parseNode(data, 0, data.size(), root);
}
