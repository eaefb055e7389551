// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "unihelp/HelpArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

// Small file helpers for the tests, which report failure by a false result or by empty bytes.
// writeHelpArchive builds its pages with writeFile in a temporary folder that goes when it
// returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening a file does not create its folder, so mkpath must come first. A short write counts
    // as failure.
    return QDir().mkpath(QFileInfo(path).path())
        && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeHelpArchive(const QString &path, const QStringList &pages)
{
    QTemporaryDir folder;
    for (const QString &name : pages) {
        const QByteArray page
            = "<html><head><title>" + name.toUtf8() + "</title></head><body>x</body></html>";
        if (!writeFile(folder.filePath(name), page))
            return false;
    }
    QSaveFile archive(path);
    // QSaveFile puts the archive in place only on commit(). When packing fails, commit() is not
    // reached and a file already at the path stays as it was.
    return archive.open(QIODevice::WriteOnly)
        && HelpArchive::pack(archive, folder.path(), HelpArchive::filesBelow(folder.path())).ok
        && archive.commit();
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry :
        source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(entry.fileName());
        // A folder is copied by recursion, which makes the target folder itself. QFile::copy does
        // not overwrite, so a file already at the target ends the copy with false.
        if (entry.isDir() ? !copyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}
