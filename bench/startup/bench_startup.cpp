// SPDX-License-Identifier: GPL-3.0-or-later
// From starting the launcher to the first picture painted, under Xvfb with
// openbox, at 1920 × 1080 and at 3840 × 2160. Stages the product in a temporary folder the way a
// user unpacks it, runs one warm-up round (so the disk cache is warm), then N rounds of every case,
// interleaved with the order turned each round, so the ratios hold on a busy machine. Each run is
// timed from this program's spawn of the launcher to the runtime's "first picture painted" mark
// (the runtime's tirolla.startup category, on steady-clock time) and then killed. The sound cases
// play into a private PulseAudio server with a null sink, as on a desktop with a sound server; all
// runs share one home folder, so the media back end's plugin cache is as warm as on a user's second
// start.
//
//   bench_startup [--runs N] [--rows]
//
// --rows prints markdown table rows for bench/run.sh; otherwise a report
// with the spread and the median time of each start-up step.
#include "BenchPhotos.h"
#include "Processes.h"
#include "core/Preferences.h"
#include "core/Shared.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int DefaultRuns = 15;
constexpr int LaunchTimeout = 30000;
// Lets the window manager and the X server settle between runs.
constexpr int SettleMs = 300;
constexpr char FirstPicture[] = "first picture painted";
// Pictures of the sample "Set 1" that the photo set replaces, with their sounds.
const char *const PhotoNames[] = { "Apple", "Ball", "Balloon", "Boat", "Car", "Circle" };

long long steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool copyFile(const QString &from, const QString &to)
{
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
}

// The application's folder as the user gets it: this build's product,
// installed.
bool stageSample(const QString &folder)
{
    const QString failed = stageProduct(folder, QStringLiteral("Tirolla"));
    if (!failed.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failed));
    return failed.isEmpty();
}

// "Set 1" holds a few 12-megapixel photos, each with the sound of the
// sample picture of the same name.
bool stagePhotoSet(const QString &folder, const QStringList &photos)
{
    QDir set(QDir(folder).filePath(QStringLiteral("Set 1")));
    if (!set.removeRecursively() || !set.mkpath(QStringLiteral(".")))
        return false;
    const QDir sample(QDir(QStringLiteral(TIROLLA_SETS)).filePath(QStringLiteral("Set 1")));
    for (int i = 0; i < photos.size(); ++i) {
        const QString name = QLatin1String(PhotoNames[i]);
        if (!QFile::copy(photos.at(i), set.filePath(name + QStringLiteral(".jpg")))
            || !QFile::copy(sample.filePath(name + QStringLiteral(".wav")),
                set.filePath(name + QStringLiteral(".wav"))))
            return false;
    }
    return true;
}

// The same launcher with the stand-in runtime.
bool stagePlain(const QString &folder)
{
    const QDir dir(folder);
    return copyFile(QStringLiteral(TIROLLA_LAUNCHER), dir.filePath(QStringLiteral("Tirolla")))
        && copyFile(QStringLiteral(TIROLLA_PLAIN_RUNTIME),
            dir.filePath(QStringLiteral("Tirolla Libs/libTirollaRuntime.so")));
}

QStringList writePhotos(const QString &folder)
{
    QStringList paths;
    for (int i = 0; i < int(std::size(PhotoNames)); ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(BenchPhotos::phoneJpeg(BenchPhotos::photo(i))) <= 0)
            return {};
        paths << path;
    }
    return paths;
}

// Default settings but sound output off, in the file the product reads.
bool writeSoundOffPreferences(const QString &path)
{
    resetSharedState();
    Prefs::setDefaults();
    PrefTonAusgabe = false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Prefs::writeState(file);
    return file.error() == QFile::NoError;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(10000);
}

// Xvfb with one screen of the given size, and openbox: full screen needs a
// window manager.
class Display
{
public:
    explicit Display(const QSize &size)
        : m_size(size)
    { }

    ~Display()
    {
        stop(m_openbox);
        stop(m_xvfb);
    }

    bool start(QString &error)
    {
        m_xvfb.setStandardInputFile(QProcess::nullDevice());
        m_xvfb.setStandardErrorFile(QProcess::nullDevice());
        m_xvfb.start(QStringLiteral(TIROLLA_XVFB),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(m_size.width()).arg(m_size.height()),
                QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        if (!m_xvfb.waitForStarted()) {
            error = QStringLiteral("Xvfb did not start");
            return false;
        }
        QDeadlineTimer deadline(30000);
        while (
            !m_xvfb.canReadLine() && m_xvfb.state() == QProcess::Running && !deadline.hasExpired())
            m_xvfb.waitForReadyRead(1000);
        m_name = u':' + QString::fromLatin1(m_xvfb.readLine().trimmed());
        if (m_name.size() < 2) {
            error = QStringLiteral("Xvfb gave no display");
            return false;
        }
        m_openbox.setProcessEnvironment(environment());
        m_openbox.setStandardInputFile(QProcess::nullDevice());
        m_openbox.setStandardOutputFile(QProcess::nullDevice());
        m_openbox.setStandardErrorFile(QProcess::nullDevice());
        m_openbox.start(QStringLiteral(TIROLLA_OPENBOX), { QStringLiteral("--sm-disable") });
        if (!m_openbox.waitForStarted() || !waitForWindowManager()) {
            error = QStringLiteral("openbox did not start");
            return false;
        }
        return true;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), m_name);
        return env;
    }

private:
    bool waitForWindowManager()
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QProcess xprop;
            xprop.setProcessEnvironment(environment());
            xprop.start(QStringLiteral(TIROLLA_XPROP),
                { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
            xprop.waitForFinished(10000);
            if (xprop.readAllStandardOutput().contains("window id"))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QSize m_size;
    QProcess m_xvfb;
    QProcess m_openbox;
    QString m_name;
};

// A private PulseAudio server whose one output is a null sink, so the media
// back end really starts on a machine without an audio device.
class SoundServer
{
public:
    ~SoundServer() { stop(m_server); }

    // False when PulseAudio is not installed or does not come up.
    bool start(const QString &folder)
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QDir dir(folder);
        if (pulseaudio.isEmpty() || !dir.mkpath(QStringLiteral("config")))
            return false;
        m_socket = dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Its own runtime and configuration folders: nothing of the user's
        // server or cookie is touched.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        m_server.setProcessEnvironment(env);
        m_server.setStandardInputFile(QProcess::nullDevice());
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(pulseaudio,
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
                QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                    + m_socket });
        if (!m_server.waitForStarted())
            return false;
        QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(m_socket) && m_server.state() == QProcess::Running
            && !deadline.hasExpired())
            QThread::msleep(50);
        return QFileInfo::exists(m_socket);
    }

    QString address() const { return QStringLiteral("unix:") + m_socket; }

private:
    QProcess m_server;
    QString m_socket;
};

enum class Sound { Server, NoDevice, Off };

enum class Screen { FullHd, Uhd };

struct Case
{
    QString name;
    QString folder;
    QStringList arguments;
    Sound sound = Sound::Server;
    Screen screen = Screen::FullHd;
};

struct Launch
{
    bool ok = false;
    QString output;
    // Milliseconds from the spawn, by step.
    std::map<QString, double> marks;
};

struct Setting
{
    const Display &fullHd;
    const Display &uhd;
    QString home;
    QString soundServer;
};

Launch launch(const Case &c, const Setting &setting)
{
    Launch result;
    // A fresh settings folder (no Tirolla.ini: the defaults) and a fresh
    // temporary folder for the help pages, which a killed run leaves behind.
    QTemporaryDir run(QDir(setting.home).filePath(QStringLiteral("run-XXXXXX")));
    const QDir dir(run.path());
    if (!dir.mkpath(QStringLiteral("config")) || !dir.mkpath(QStringLiteral("tmp"))
        || (c.sound == Sound::Off
            && !writeSoundOffPreferences(dir.filePath(QStringLiteral("config/Tirolla.ini"))))) {
        result.output = QStringLiteral("cannot prepare ") + dir.path();
        return result;
    }
    QProcessEnvironment env
        = (c.screen == Screen::Uhd ? setting.uhd : setting.fullHd).environment();
    env.insert(QStringLiteral("HOME"), setting.home);
    env.insert(
        QStringLiteral("XDG_CACHE_HOME"), QDir(setting.home).filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), setting.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tirolla.startup.debug=true"));
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    // No server at this address: the back end finds no device.
    if (c.sound == Sound::NoDevice)
        env.insert(QStringLiteral("PULSE_SERVER"),
            QStringLiteral("unix:") + dir.filePath(QStringLiteral("none")));
    else if (!setting.soundServer.isEmpty())
        env.insert(QStringLiteral("PULSE_SERVER"), setting.soundServer);

    static const QRegularExpression markLine(QStringLiteral("^tirolla\\.startup: (\\d+) (.+)$"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    const long long spawned = steadyMicroseconds();
    process.start(QDir(c.folder).filePath(QStringLiteral("Tirolla")), c.arguments);
    QDeadlineTimer deadline(LaunchTimeout);
    while (!result.ok) {
        while (process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            result.output += line + u'\n';
            const QRegularExpressionMatch m = markLine.match(line);
            if (m.hasMatch())
                result.marks[m.captured(2)] = (m.captured(1).toLongLong() - spawned) / 1000.0;
        }
        result.ok = result.marks.count(QLatin1String(FirstPicture)) > 0;
        if (result.ok || deadline.hasExpired() || process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    if (!result.ok)
        result.output += QString::fromLocal8Bit(process.readAll());
    stop(process);
    QThread::msleep(SettleMs);
    return result;
}

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t low = size_t(at);
    const size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - double(low));
}

struct Samples
{
    std::vector<double> total;
    std::map<QString, std::vector<double>> steps;
    int failed = 0;
    QString lastFailure;
};

void printReport(const std::vector<Case> &cases, const std::vector<Samples> &samples, int runs)
{
    std::printf("From spawning the launcher to the first picture painted; %d runs per case "
                "after one warm-up round, interleaved.\n\n",
        runs);
    std::printf(
        "%-48s %9s %9s %9s %9s %9s %7s\n", "case", "median", "p25", "p75", "min", "max", "failed");
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto &t = samples[i].total;
        std::printf("%-48s %6.1f ms %6.1f ms %6.1f ms %6.1f ms %6.1f ms %7d\n",
            qPrintable(cases[i].name), quantile(t, 0.5), quantile(t, 0.25), quantile(t, 0.75),
            t.empty() ? 0 : *std::min_element(t.begin(), t.end()),
            t.empty() ? 0 : *std::max_element(t.begin(), t.end()), samples[i].failed);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        // Steps in the order they come.
        std::vector<std::pair<double, QString>> order;
        for (const auto &[step, values] : samples[i].steps)
            order.emplace_back(quantile(values, 0.5), step);
        std::sort(order.begin(), order.end());
        std::printf("\nMedian steps, %s (ms since spawn, ms since the step before):\n",
            qPrintable(cases[i].name));
        double before = 0;
        for (const auto &[median, step] : order) {
            std::printf("  %-32s %7.1f %+7.1f\n", qPrintable(step), median, median - before);
            before = median;
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        if (samples[i].failed > 0)
            std::printf("\n%s failed %d times; last output:\n%s\n", qPrintable(cases[i].name),
                samples[i].failed, qPrintable(samples[i].lastFailure));
    }
}

void printRows(const std::vector<Case> &cases, const std::vector<Samples> &samples, int runs)
{
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto &t = samples[i].total;
        if (t.empty()) {
            std::printf("| start-up to first picture | %s | failed |\n", qPrintable(cases[i].name));
            continue;
        }
        std::printf(
            "| start-up to first picture, median of %d | %s | %.0f ms (p25–p75 %.0f–%.0f) |\n",
            runs, qPrintable(cases[i].name), quantile(t, 0.5), quantile(t, 0.25),
            quantile(t, 0.75));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool rows = args.contains(QStringLiteral("--rows"));
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt > 0 ? std::max(1, args.value(runsAt + 1).toInt()) : DefaultRuns;

    QTemporaryDir temp;
    const QDir dir(temp.path());
    std::fprintf(stderr, "staging and writing %d photos...\n", int(std::size(PhotoNames)));
    const QStringList photos = writePhotos(temp.path());
    const QString sample = dir.filePath(QStringLiteral("sample/Tirolla"));
    const QString photoSet = dir.filePath(QStringLiteral("photos/Tirolla"));
    const QString plain = dir.filePath(QStringLiteral("plain/Tirolla"));
    if (!temp.isValid() || photos.isEmpty() || !stageSample(sample) || !stageSample(photoSet)
        || !stagePhotoSet(photoSet, photos) || !stagePlain(plain)) {
        std::fprintf(stderr, "cannot stage the product in %s\n", qPrintable(temp.path()));
        return 1;
    }
    // Both screens stay up for the whole run, so their cases interleave.
    Display fullHd(QSize(1920, 1080));
    Display uhd(QSize(3840, 2160));
    QString error;
    if (!fullHd.start(error) || !uhd.start(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    SoundServer soundServer;
    const bool withServer = soundServer.start(dir.filePath(QStringLiteral("pulse")));
    const Setting setting { fullHd, uhd, dir.filePath(QStringLiteral("home")),
        withServer ? soundServer.address() : QString() };
    // Private, as a runtime folder must be.
    if (!QDir().mkpath(setting.home)
        || !QFile::setPermissions(
            setting.home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return 1;
    const QString sounding = withServer ? QStringLiteral("sound server with a null sink")
                                        : QStringLiteral("no sound server found");

    const std::vector<Case> cases {
        { QStringLiteral("floor: bare Qt window through the launcher"), plain, {},
            Sound::NoDevice },
        { QStringLiteral("plain: 12 MP photo decoded in full"), plain, { photos.first() },
            Sound::NoDevice },
        { QStringLiteral("Tirolla, sample sets, ") + sounding, sample, {} },
        { QStringLiteral("Tirolla, sample sets, no audio device"), sample, {}, Sound::NoDevice },
        { QStringLiteral("Tirolla, sample sets, sound output off, ") + sounding, sample, {},
            Sound::Off },
        { QStringLiteral("Tirolla, set of 12 MP photos, ") + sounding, photoSet, {} },
        { QStringLiteral("3840 × 2160: floor: bare Qt window"), plain, {}, Sound::NoDevice,
            Screen::Uhd },
        { QStringLiteral("3840 × 2160: Tirolla, sample sets, sound output off"), sample, {},
            Sound::Off, Screen::Uhd },
        { QStringLiteral("3840 × 2160: Tirolla, set of 12 MP photos, ") + sounding, photoSet, {},
            Sound::Server, Screen::Uhd },
    };
    std::vector<Samples> samples(cases.size());
    for (int round = -1; round < runs; ++round) {
        std::fprintf(stderr, round < 0 ? "warm-up round\n" : "round %d of %d\n", round + 1, runs);
        for (size_t k = 0; k < cases.size(); ++k) {
            const size_t i = (k + size_t(std::max(round, 0))) % cases.size();
            const Launch result = launch(cases[i], setting);
            if (round < 0)
                continue;
            if (!result.ok) {
                ++samples[i].failed;
                samples[i].lastFailure = result.output;
                continue;
            }
            samples[i].total.push_back(result.marks.at(QLatin1String(FirstPicture)));
            for (const auto &[step, ms] : result.marks)
                samples[i].steps[step].push_back(ms);
        }
    }
    if (rows)
        printRows(cases, samples, runs);
    else
        printReport(cases, samples, runs);
    const bool allOk = std::all_of(
        samples.begin(), samples.end(), [](const Samples &s) { return s.failed == 0; });
    return allOk ? 0 : 1;
}
