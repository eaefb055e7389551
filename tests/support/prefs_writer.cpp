// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the preferences file for tst_prefsfaults, which kills it or runs it
// as another user. Usage:
//   prefs_writer loop <app folder> <prefs folder>
//     writes variants 0 and 1 in turn, forever; prints "ready" after the first
//   prefs_writer once <app folder> <prefs folder>
//     reads the preferences as at start, changes them and writes them once;
//     exit code 3 when the file was not found in the application's folder
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Shared.h"
#include "shell/App.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 4)
        return 2;
    PathFolders folders(args.at(2), args.at(3));
    Seams::setFolders(&folders);
    app tirolla;

    if (args.at(1) == QLatin1String("once")) {
        tirolla.LesePref();
        if (!PrefImAppOrdner)
            return 3;
        AktSpielart = SpielartLetter;
        tirolla.SchreibePref();
        return 0;
    }
    for (quint64 i = 0;; ++i) {
        setVariant(int(i % 2));
        tirolla.SchreibePref();
        if (i == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
