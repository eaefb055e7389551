// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GameSets.h"
#include "core/Resourcen.h"
#include "core/Seams.h"
#include "core/Shared.h"

#include <QDir>

namespace GameSets {

// Finds the pictures and sounds in a numbered set folder. scanCurrentSet() takes the number from
// the shared AktSpielset, lists the folder with folderItems(), turns each file name into a type
// name with fileTypeName() and files it by the start of that name in the shared TonName and
// TonPfad or BildName and BildPfad arrays. AnzahlTon and AnzahlBild count the valid entries; a
// scan does not clear the entries beyond them.
QString folderPath(int setNumber)
{
    return QDir(Seams::folders().appFolder())
        .filePath(QStringLiteral("Set ") + QString::number(setNumber));
}

QString fileTypeName(const QString &fileName)
{
    struct FileType
    {
        const char *extension;
        const char *name;
    };
    static constexpr FileType types[] = {
        { "jpg", "Picture (JPEG)" },
        { "pict", "Picture (PICT)" },
        { "gif", "Picture (Gif)" },
        { "bmp", "Picture (BMP)" },
        { "png", "Picture (PNG)" },
        { "sfil", "Sound (System)" },
        { "mp3", "Sound (MP3)" },
        { "swa", "Sound (MP3)" },
        { "wav", "Sound (WAV)" },
        { "pref", "Preference" },
    };
    // The last dot decides: a.b.PNG gives the extension PNG and so Picture (PNG), while a name
    // ending in a dot matches no type.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    for (const FileType &type : types) {
        if (extension.compare(QLatin1String(type.extension), Qt::CaseInsensitive) == 0)
            return QLatin1String(type.name);
    }
    return QString();
}

bool isPictureType(const QString &typeName)
{
    // Relies on how the names in fileTypeName() begin; an empty type name passes neither this test
    // nor the one for sounds.
    return typeName.startsWith(QLatin1String("Picture"), Qt::CaseInsensitive);
}

bool isSoundType(const QString &typeName)
{
    return typeName.startsWith(QLatin1String("Sound"), Qt::CaseInsensitive);
}

QFileInfoList folderItems(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

bool scanCurrentSet()
{
    // Gives true although nothing was scanned, since false goes with a request to quit.
    if (AktSpielset == 0 || AktSpielset > SetCount) {
        Seams::messages().showMessage(Resourcen::ErstellDateiListe01());
        return true;
    }

    const QString folder = folderPath(AktSpielset);
    if (!QFileInfo(folder).isDir()) {
        AnzahlTon = AnzahlBild = 0;
        Seams::messages().showMessage(Resourcen::ErstellDateiListe02A()
            + QString::number(AktSpielset) + Resourcen::ErstellDateiListe02B()
            + QStringLiteral("\r\r") + Resourcen::ErstellDateiListe02C()
            + Resourcen::ErstellDateiListe02D());
        Seams::quit().requestQuit();
        return false;
    }

    AnzahlTon = AnzahlBild = 0;
    const QFileInfoList items = folderItems(folder);
    for (const QFileInfo &item : items) {
        const QString type = fileTypeName(item.fileName());
        // Each list stops at ListLimit on its own, so with the sounds full, later pictures are
        // still taken. Name and path share one index and must be written together.
        if (isSoundType(type) && AnzahlTon < ListLimit) {
            TonName[AnzahlTon] = item.fileName();
            TonPfad[AnzahlTon] = item.absoluteFilePath();
            ++AnzahlTon;
        }
        if (isPictureType(type) && AnzahlBild < ListLimit) {
            BildName[AnzahlBild] = item.fileName();
            BildPfad[AnzahlBild] = item.absoluteFilePath();
            ++AnzahlBild;
        }
    }
    return true;
}

} // namespace GameSets
