// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: makes the sample game set "Set 1" (figures), each picture with
// its spoken name, and the praise sounds of "Set 1" and "Set 2" (whose
// animals drawanimal makes one by one).
#include "Figures.h"
#include "Picture.h"
#include "Speech.h"

#include <QDir>
#include <QGuiApplication>
#include <QtConcurrent>

#include <cstdio>

namespace {

// Cheerful sounds for the games' praise, which is a random sound of the set;
// their names match no picture, so no picture claims them.
const QStringList Praise
    = { QStringLiteral("Great"), QStringLiteral("Well done"), QStringLiteral("Hooray"),
          QStringLiteral("Super"), QStringLiteral("Bravo"), QStringLiteral("Yippee") };

void complain(const QString &text)
{
    std::fprintf(stderr, "makesets: %s\n", qPrintable(text));
}

// A fresh folder: names dropped from the tool do not linger in the build.
bool freshFolder(const QString &path)
{
    QDir folder(path);
    if (folder.exists() && !folder.removeRecursively())
        return false;
    return QDir().mkpath(path);
}

QList<Utterance> praiseSounds(const QDir &folder)
{
    QList<Utterance> sounds;
    for (const QString &text : Praise)
        sounds.append({ text + QLatin1Char('!'), folder.filePath(text + QStringLiteral(".wav")) });
    return sounds;
}

bool makeFigures(const QDir &folder, QList<Utterance> &sounds)
{
    // At the animals' size each figure takes a while: all cores draw them.
    const QList<Figure> all = figures();
    const QList<bool> written = QtConcurrent::blockingMapped(all, [&folder](const Figure &figure) {
        return SamplePicture::save(
            renderFigure(figure), folder.filePath(figure.name + QStringLiteral(".png")));
    });
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!written[i]) {
            complain(QStringLiteral("cannot write %1").arg(all[i].name));
            return false;
        }
        sounds.append({ all[i].name, folder.filePath(all[i].name + QStringLiteral(".wav")) });
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesets <output folder>\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QDir figureSet(output.filePath(QStringLiteral("Set 1")));
    const QDir animalSet(output.filePath(QStringLiteral("Set 2")));
    // Only the figures' folder starts afresh: the animals in the other are
    // made and kept by their own build steps.
    if (!freshFolder(figureSet.path()) || !QDir().mkpath(animalSet.path())) {
        complain(QStringLiteral("cannot create the set folders in %1").arg(output.path()));
        return 1;
    }
    QList<Utterance> sounds = praiseSounds(figureSet) + praiseSounds(animalSet);
    if (!makeFigures(figureSet, sounds))
        return 1;
    const QStringList failures = speakAll(sounds);
    for (const QString &failure : failures)
        complain(QStringLiteral("cannot speak %1 (Debian package espeak-ng)").arg(failure));
    return failures.isEmpty() ? 0 : 1;
}
