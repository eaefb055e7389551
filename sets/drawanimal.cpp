// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: makes one animal of "Set 2" from its drawing: <Name>.png and
// the spoken name <Name>.wav in the set folder. One call per drawing lets the
// build redo only the drawings that changed, several at a time.
#include "Animals.h"
#include "Picture.h"
#include "Speech.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: drawanimal <drawing.svg> <set folder>\n");
        return 2;
    }
    const QString drawing = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    // The file name is the animal's name, as in every set.
    const QString name = QFileInfo(drawing).completeBaseName();
    const auto complain = [&](const QString &text) {
        std::fprintf(stderr, "drawanimal: %s: %s\n", qPrintable(drawing), qPrintable(text));
        return 1;
    };
    if (!QDir().mkpath(folder.path()))
        return complain(QStringLiteral("cannot create %1").arg(folder.path()));
    QString error;
    const QImage picture = renderAnimal(drawing, error);
    if (picture.isNull())
        return complain(error);
    if (!SamplePicture::save(picture, folder.filePath(name + QStringLiteral(".png"))))
        return complain(QStringLiteral("cannot write the picture"));
    const QStringList failures
        = speakAll({ { name, folder.filePath(name + QStringLiteral(".wav")) } });
    for (const QString &failure : failures)
        complain(QStringLiteral("cannot speak %1 (Debian package espeak-ng)").arg(failure));
    return failures.isEmpty() ? 0 : 1;
}
