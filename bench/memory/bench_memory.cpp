// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory while playing each game kind on a set of 255 distinct
// 12-megapixel photos on a full-HD or a 4K screen. Each game runs in a child process of
// its own, so each peak is that game's; beside them the floor (the same
// binary showing one plain full-screen window) and the random game with the
// picture cache off, so the numbers can be read against the machine.
//
//   bench_memory [--photos N] [--size WxH] [--screen WxH] [--png] [--events N] [--runs N]
//                [--set DIR]
//   bench_memory --play KIND --app DIR [--events N] [--no-cache]
#include "MemorySet.h"
#include "Playing.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Measures each case by starting this binary again with --play and reading the peak from its
// output. main() hands a process with --play to playGame() and any other to runAll(), which first
// makes sure of the game set and then runs the cases one after another, so that the children do
// not disturb each other. A failed case gets its own row and makes the exit code 1, while the
// remaining cases still run.
struct Case
{
    QString kind;
    QString label;
    bool cache = true;
};

const QList<Case> &cases()
{
    // Each kind must be "floor" or a name kindNumber() knows; with another name the child returns
    // 2 and the case counts as failed.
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

// One child run: its peak in KiB, or -1.
qint64 peakOfChild(const Case &c, const QString &set, const QString &screen, int events)
{
    QStringList arguments { QStringLiteral("--play"), c.kind, QStringLiteral("--app"), set,
        QStringLiteral("--events"), QString::number(events) };
    if (!c.cache)
        arguments << QStringLiteral("--no-cache");
    const std::optional<QByteArray> out = runChild(screen, arguments);
    // The last match is taken, so earlier output cannot be mistaken for the result; 5 is the
    // length of "peak ". A child that could not read its own peak prints -1, which comes back as
    // the same failure value.
    const qsizetype at = out ? out->lastIndexOf("peak ") : -1;
    return at < 0 ? -1 : out->mid(at + 5).trimmed().toLongLong();
}

// Needs at least one value. The list is a copy, so sorting leaves the caller's order alone; of an
// even number the upper middle is taken, the third of four.
qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

int runAll(const QCommandLineParser &args)
{
    MemorySetShape shape;
    shape.photos = args.value(QStringLiteral("photos")).toInt();
    shape.size = sizeOption(args, QStringLiteral("size"));
    const QSize screenSize = sizeOption(args, QStringLiteral("screen"));
    shape.png = args.isSet(QStringLiteral("png"));
    const int events = args.value(QStringLiteral("events")).toInt();
    // At least one run, also for 0 or text that is no number, because the minimum and the median
    // below need a value.
    const int runs = std::max(1, args.value(QStringLiteral("runs")).toInt());
    // The default folder carries the shape in its name, such as set-255x4000x3000, so sets of
    // different shapes stay side by side for later runs. A folder given with --set holds one set,
    // which is made anew when the shape changes.
    const QString set = args.isSet(QStringLiteral("set"))
        ? args.value(QStringLiteral("set"))
        : QDir(QCoreApplication::applicationDirPath())
              .filePath(QStringLiteral("set-%1x%2x%3%4")
                            .arg(shape.photos)
                            .arg(shape.size.width())
                            .arg(shape.size.height())
                            .arg(shape.png ? QStringLiteral("-png") : QString()));
    // Fewer than 26 photos would leave letters without a picture. The options are checked first,
    // so a bad one does not start the slow generation.
    if (shape.photos < 26 || shape.size.isEmpty() || screenSize.isEmpty()
        || !ensureMemorySet(set, shape)) {
        std::fprintf(stderr, "cannot make the game set in %s\n", qPrintable(set));
        return 1;
    }
    // Comes after ensureMemorySet(), which creates the folder this file goes into.
    const QString screen = writeScreenConfig(set, screenSize);
    const QString benchmark = QStringLiteral("memory, %1 × %2 MP%3 at %4 × %5")
                                  .arg(shape.photos)
                                  .arg(shape.size.width() * shape.size.height() / 1e6, 0, 'g', 2)
                                  .arg(shape.png ? QStringLiteral(" PNG") : QString())
                                  .arg(screenSize.width())
                                  .arg(screenSize.height());
    int failed = 0;
    for (const Case &c : cases()) {
        QList<qint64> peaks;
        for (int run = 0; run < runs; ++run)
            peaks << peakOfChild(c, set, screen, events);
        // A failed run is -1, below any real peak, so the minimum reveals it. One failure fails
        // the whole case, as a -1 among the values would shift the median.
        if (*std::min_element(peaks.cbegin(), peaks.cend()) < 0) {
            ++failed;
            std::printf("| %s | %s | failed |\n", qPrintable(benchmark), qPrintable(c.label));
            continue;
        }
        QStringList each;
        for (const qint64 peak : peaks)
            each << QString::number(peak / 1024);
        // The single runs go to the error output, so the standard output holds only table rows.
        std::fprintf(stderr, "%s: %s MB\n", qPrintable(c.label), qPrintable(each.join(u' ')));
        std::printf("| %s | %s | %lld MB |\n", qPrintable(benchmark), qPrintable(c.label),
            median(peaks) / 1024);
        // Shows each row as soon as its case is done, even when the output goes to a file or pipe.
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCommandLineParser args;
    // Parent and child use the same parser, so the child also accepts the --events that
    // peakOfChild() passes on.
    args.addOptions(childOptions());
    args.addOptions({
        { QStringLiteral("photos"), QStringLiteral("Photos in the set."), QStringLiteral("n"),
            QStringLiteral("255") },
        { QStringLiteral("size"), QStringLiteral("Photo size."), QStringLiteral("WxH"),
            QStringLiteral("4000x3000") },
        { QStringLiteral("screen"), QStringLiteral("Screen size."), QStringLiteral("WxH"),
            QStringLiteral("1920x1080") },
        { QStringLiteral("events"), QStringLiteral("Events played per game."), QStringLiteral("n"),
            QStringLiteral("200") },
        { QStringLiteral("runs"), QStringLiteral("Runs per game; the median is shown."),
            QStringLiteral("n"), QStringLiteral("3") },
        { QStringLiteral("png"), QStringLiteral("PNG photos instead of JPEG.") },
        { QStringLiteral("set"), QStringLiteral("Where the game set is kept."),
            QStringLiteral("folder") },
    });
    // Ends the process with a message on an unknown option, so the code below sees only known
    // ones.
    args.process(*application);
    if (args.isSet(QStringLiteral("play"))) {
        PlayOptions options;
        options.kind = args.value(QStringLiteral("play"));
        options.appFolder = args.value(QStringLiteral("app"));
        // Text that is no number gives 0, and the game is then opened and closed without an event.
        options.events = args.value(QStringLiteral("events")).toInt();
        options.cache = !args.isSet(QStringLiteral("no-cache"));
        return playGame(options);
    }
    return runAll(args);
}
