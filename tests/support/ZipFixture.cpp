// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipFixture.h"
#include "Crc32.h"

#include <QtDebug>
#include <QtEndian>

#include <zip.h>

namespace ZipFixture {

namespace {

// The type argument sets the field's width, so callers spell it out: append<quint16>(bytes, 20)
// adds 14 00. Zip headers are little-endian whatever the byte order of the machine running the
// tests.
template<typename T> void append(QByteArray &bytes, T value)
{
    char little[sizeof(T)];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof(T));
}

// libzip takes over the source only when the file is added, so the failure path must free it here.
// The source points into entry.data without copying, and the entry must therefore live until
// zip_close has written it.
bool addEntry(zip_t *zip, const Entry &entry)
{
    zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, 0);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const auto at = zip_uint64_t(index);
    // The Unix mode belongs in the upper 16 bits of the attributes: 0100644 is 0x81A4 and becomes
    // 0x81A40000.
    return zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, entry.unixMode << 16) == 0
        && (!entry.stored || zip_set_file_compression(zip, at, ZIP_CM_STORE, 0) == 0)
        && (!entry.encrypted || zip_file_set_encryption(zip, at, ZIP_EM_AES_256, "secret") == 0);
}

QByteArray contentsOf(zip_source_t *source)
{
    QByteArray bytes;
    if (zip_source_open(source) != 0)
        return bytes;
    char chunk[4096];
    zip_int64_t got;
    while ((got = zip_source_read(source, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    zip_source_close(source);
    return bytes;
}

} // namespace

QByteArray archive(const QList<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the buffer. This extra one keeps the written
    // bytes readable afterwards and is released below.
    zip_source_keep(buffer);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    bool ok = zip != nullptr;
    for (const Entry &entry : entries)
        ok = ok && addEntry(zip, entry);
    // A fixture libzip would not write would test nothing: stop at once.
    if (!ok || zip_close(zip) != 0)
        qFatal("libzip cannot write the fixture: %s", zip ? zip_strerror(zip) : "no archive");
    // libzip writes the archive during zip_close, so the buffer can only be read after it.
    const QByteArray bytes = contentsOf(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QByteArray craftedArchive(const QList<Entry> &entries)
{
    QByteArray local;
    QByteArray central;
    for (const Entry &entry : entries) {
        // Taken before the local header is appended, so it points at the header's start. After a
        // first entry with a 1-byte name and 5 bytes of data, the second begins at 30 + 1 + 5 =
        // 36.
        const auto offset = quint32(local.size());
        // The fields local and central headers share, from "version needed".
        QByteArray common;
        append<quint16>(common, 20); // version needed
        append<quint16>(common, 0x0800); // names are UTF-8
        append<quint16>(common, 0); // stored
        append<quint16>(common, 0); // time
        append<quint16>(common, 0x21); // 1980-01-01
        append<quint32>(common, crc32(entry.data));
        append<quint32>(common, quint32(entry.data.size()));
        append<quint32>(common, quint32(entry.data.size()));
        append<quint16>(common, quint16(entry.name.size()));
        append<quint16>(common, 0); // extra field

        append<quint32>(local, 0x04034b50);
        local += common + entry.name + entry.data;

        append<quint32>(central, 0x02014b50);
        // The 3 in the high byte tells readers to take the upper half of the external attributes
        // as a Unix mode.
        append<quint16>(central, (3 << 8) | 20); // made on Unix
        central += common;
        append<quint16>(central, 0); // comment
        append<quint16>(central, 0); // disk
        append<quint16>(central, 0); // internal attributes
        append<quint32>(central, entry.unixMode << 16);
        append<quint32>(central, offset);
        central += entry.name;
    }
    QByteArray end;
    append<quint32>(end, 0x06054b50);
    append<quint16>(end, 0);
    append<quint16>(end, 0);
    append<quint16>(end, quint16(entries.size()));
    append<quint16>(end, quint16(entries.size()));
    append<quint32>(end, quint32(central.size()));
    append<quint32>(end, quint32(local.size()));
    append<quint16>(end, 0);
    // The order is fixed by the end record, which gives local.size() as the start of the central
    // directory.
    return local + central + end;
}

QByteArray withDeclaredSize(QByteArray archive, quint32 size)
{
    // Only the first match of a signature is changed; an archive without it stays as it was.
    auto patch = [&](const char *signature, qsizetype field) {
        const qsizetype at = archive.indexOf(QByteArray(signature, 4));
        if (at >= 0)
            qToLittleEndian(size, archive.data() + at + field);
    };
    // The unpacked size is 22 bytes into a local header and 24 into a central one, which has a
    // 2-byte "made by" field in front. The packed size is left alone.
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    return archive;
}

} // namespace ZipFixture
