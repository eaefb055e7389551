// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what the launcher tests check in a Windows executable or DLL: machine,
// subsystem, imported and exported names, and the resource tree. Every offset
// is checked against the file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct PeResource
{
    QString typeName; // named types; empty for numbered ones
    quint32 typeId = 0;
    quint32 id = 0;
    quint32 language = 0;
    QByteArray data;
    qint64 typeNameAt = -1; // file offset of a named type's characters
};

class PeReader
{
public:
    // False with error() when the file is no PE file this reader understands.
    bool read(const QByteArray &file);
    QString error() const { return m_error; }

    quint16 machine() const { return m_machine; }
    quint16 subsystem() const { return m_subsystem; }
    QStringList imports() const { return m_imports; }
    QStringList exports() const { return m_exports; }
    // In directory order: types, then ids, then languages.
    QList<PeResource> resources() const { return m_resources; }

private:
    bool fail(const QString &message);
    bool fits(qint64 offset, qint64 size) const;
    quint16 u16(qint64 offset) const;
    quint32 u32(qint64 offset) const;
    qint64 fileOffset(quint32 rva) const;
    QString asciiAt(qint64 offset) const;
    bool readImports(quint32 rva);
    bool readExports(quint32 rva);
    bool readResources(qint64 base, qint64 directory, int level, PeResource resource);

    struct Section
    {
        quint32 address;
        quint32 virtualSize;
        quint32 rawSize;
        quint32 rawOffset;
    };

    QByteArray m_file;
    QString m_error;
    quint16 m_machine = 0;
    quint16 m_subsystem = 0;
    QList<Section> m_sections;
    QStringList m_imports;
    QStringList m_exports;
    QList<PeResource> m_resources;
};

// One node of a version resource: key, value (raw bytes) and children.
struct VersionNode
{
    QString key;
    quint16 type = 0; // 1: text, 0: binary
    QByteArray value;
    QList<VersionNode> children;

    QString text() const; // the value as text, without its terminator
};

// Parses the version resource; false when it is malformed.
bool parseVersion(const QByteArray &data, VersionNode &root);
