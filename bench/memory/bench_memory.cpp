// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory while playing each game kind on a set of 255 distinct
// 12-megapixel photos at 1920 × 1080. Each game runs in a child process of
// its own, so each peak is that game's; beside them the floor (the same
// binary showing one plain full-screen window) and the random game with the
// picture cache off, so the numbers can be read against the machine.
//
//   bench_memory [--photos N] [--size WxH] [--png] [--events N] [--runs N] [--set DIR]
//   bench_memory --play KIND --app DIR [--events N] [--no-cache]
#include "MemorySet.h"
#include "Playing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QSize Screen(1920, 1080);

struct Case
{
    QString kind;
    QString label;
    bool cache = true;
};

const QList<Case> &cases()
{
    static const QList<Case> all {
        { QStringLiteral("floor"), QStringLiteral("floor: a plain full-screen window"), true },
        { QStringLiteral("random"), QStringLiteral("random game, cache off: peak RSS"), false },
        { QStringLiteral("random"), QStringLiteral("random game: peak RSS"), true },
        { QStringLiteral("keypress"), QStringLiteral("keypress game: peak RSS"), true },
        { QStringLiteral("letter"), QStringLiteral("letter game: peak RSS"), true },
        { QStringLiteral("pairs-small"), QStringLiteral("pairs game, small board: peak RSS"),
            true },
        { QStringLiteral("pairs-big"), QStringLiteral("pairs game, big board: peak RSS"), true },
        { QStringLiteral("counting"), QStringLiteral("counting game: peak RSS"), true },
    };
    return all;
}

// The offscreen platform's one screen, at the size the goal names.
QString writeScreenConfig(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("screen.json"));
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral(R"({ "screens": [ { "name": "bench", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96, "dpr": 1 } ] })")
                   .arg(Screen.width())
                   .arg(Screen.height())
                   .toUtf8());
    return file.commit() ? path : QString();
}

// One child run: its peak in KiB, or -1.
qint64 runChild(const Case &c, const QString &set, const QString &screen, int events)
{
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments { QStringLiteral("--play"), c.kind, QStringLiteral("--app"), set,
        QStringLiteral("--events"), QString::number(events) };
    if (!c.cache)
        arguments << QStringLiteral("--no-cache");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return -1;
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("peak ");
    return at < 0 ? -1 : out.mid(at + 5).trimmed().toLongLong();
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

int runAll(const QCommandLineParser &args)
{
    MemorySetShape shape;
    shape.photos = args.value(QStringLiteral("photos")).toInt();
    const QStringList size = args.value(QStringLiteral("size")).split(u'x');
    shape.size = QSize(size.value(0).toInt(), size.value(1).toInt());
    shape.png = args.isSet(QStringLiteral("png"));
    const int events = args.value(QStringLiteral("events")).toInt();
    const int runs = std::max(1, args.value(QStringLiteral("runs")).toInt());
    const QString set = args.isSet(QStringLiteral("set"))
        ? args.value(QStringLiteral("set"))
        : QDir(QCoreApplication::applicationDirPath())
              .filePath(QStringLiteral("set-%1x%2x%3%4")
                            .arg(shape.photos)
                            .arg(shape.size.width())
                            .arg(shape.size.height())
                            .arg(shape.png ? QStringLiteral("-png") : QString()));
    if (shape.photos < 26 || shape.size.isEmpty() || !ensureMemorySet(set, shape)) {
        std::fprintf(stderr, "cannot make the game set in %s\n", qPrintable(set));
        return 1;
    }
    const QString screen = writeScreenConfig(set);
    const QString benchmark = QStringLiteral("memory, %1 × %2 MP%3 at %4 × %5")
                                  .arg(shape.photos)
                                  .arg(shape.size.width() * shape.size.height() / 1e6, 0, 'g', 2)
                                  .arg(shape.png ? QStringLiteral(" PNG") : QString())
                                  .arg(Screen.width())
                                  .arg(Screen.height());
    int failed = 0;
    for (const Case &c : cases()) {
        QList<qint64> peaks;
        for (int run = 0; run < runs; ++run)
            peaks << runChild(c, set, screen, events);
        if (*std::min_element(peaks.cbegin(), peaks.cend()) < 0) {
            ++failed;
            std::printf("| %s | %s | failed |\n", qPrintable(benchmark), qPrintable(c.label));
            continue;
        }
        QStringList each;
        for (const qint64 peak : peaks)
            each << QString::number(peak / 1024);
        std::fprintf(stderr, "%s: %s MB\n", qPrintable(c.label), qPrintable(each.join(u' ')));
        std::printf("| %s | %s | %lld MB |\n", qPrintable(benchmark), qPrintable(c.label),
            median(peaks) / 1024);
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

// Only the child needs a GUI; the parent makes pictures and runs children.
bool isChild(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--play") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> application = isChild(argc, argv)
        ? std::make_unique<QApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    QCommandLineParser args;
    args.addOptions({
        { QStringLiteral("play"), QStringLiteral("Child: play this game kind."),
            QStringLiteral("kind") },
        { QStringLiteral("app"), QStringLiteral("Child: the folder holding \"Set 1\"."),
            QStringLiteral("folder") },
        { QStringLiteral("no-cache"), QStringLiteral("Child: no picture cache.") },
        { QStringLiteral("photos"), QStringLiteral("Photos in the set."), QStringLiteral("n"),
            QStringLiteral("255") },
        { QStringLiteral("size"), QStringLiteral("Photo size."), QStringLiteral("WxH"),
            QStringLiteral("4000x3000") },
        { QStringLiteral("events"), QStringLiteral("Events played per game."), QStringLiteral("n"),
            QStringLiteral("200") },
        { QStringLiteral("runs"), QStringLiteral("Runs per game; the median is shown."),
            QStringLiteral("n"), QStringLiteral("3") },
        { QStringLiteral("png"), QStringLiteral("PNG photos instead of JPEG.") },
        { QStringLiteral("set"), QStringLiteral("Where the game set is kept."),
            QStringLiteral("folder") },
    });
    args.process(*application);
    if (args.isSet(QStringLiteral("play"))) {
        PlayOptions options;
        options.kind = args.value(QStringLiteral("play"));
        options.appFolder = args.value(QStringLiteral("app"));
        options.events = args.value(QStringLiteral("events")).toInt();
        options.cache = !args.isSet(QStringLiteral("no-cache"));
        return playGame(options);
    }
    return runAll(args);
}
