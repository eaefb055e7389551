// SPDX-License-Identifier: GPL-3.0-or-later
// tirolla_helppack <folder> <archive>: packs every file below the folder into
// a zip help archive. Used by the build.
#include "unihelp/HelpArchive.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

// Lists the files below the folder, packs them and commits the archive, returning 2 for wrong
// arguments and 1 for other failures.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (arguments.size() != 3) {
        err << "usage: tirolla_helppack <folder> <archive>\n";
        return 2;
    }
    const QString folder = arguments.at(1);
    const QStringList files = HelpArchive::filesBelow(folder);
    if (files.isEmpty()) {
        err << "no files below " << folder << '\n';
        return 1;
    }
    // QSaveFile writes to a temporary file until commit(), so a failed run leaves an older archive
    // as it was.
    QSaveFile archive(arguments.at(2));
    if (!archive.open(QIODevice::WriteOnly)) {
        err << "cannot write " << arguments.at(2) << ": " << archive.errorString() << '\n';
        return 1;
    }
    const HelpArchive::Result result = HelpArchive::pack(archive, folder, files);
    // commit() runs only after a good pack, so result.ok tells which of the two has the error
    // text.
    if (!result.ok || !archive.commit()) {
        err << "cannot pack " << folder << ": "
            << (result.ok ? archive.errorString() : result.error) << '\n';
        return 1;
    }
    return 0;
}
