// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace {

// The user nobody: sway refuses to run as root.
constexpr uid_t Nobody = 65534;

// Searches depth first: the node itself, then its tiled children, then its floating ones, and
// returns the first match. An empty object means no match, which callers test with isEmpty().
QJsonObject findNode(const QJsonObject &node, const std::function<bool(const QJsonObject &)> &match)
{
    if (match(node))
        return node;
    for (const char *children : { "nodes", "floating_nodes" }) {
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = findNode(child.toObject(), match);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

// Leaves out the root, outputs and workspaces, which also carry names and focus flags and could
// otherwise be taken for a window.
bool isWindow(const QJsonObject &node)
{
    const QString type = node.value(u"type").toString();
    return type == u"con" || type == u"floating_con";
}

} // namespace

// The one list behind both sides of a check: start() writes a bindsym line for every entry, and
// fired() looks for the trace file of the same entry.
const QList<WaylandSession::Binding> &WaylandSession::bindings()
{
    static const QList<Binding> list {
        { { QStringLiteral("logo") }, QStringLiteral("Return"), QStringLiteral("super-return") },
        { { QStringLiteral("alt") }, QStringLiteral("Tab"), QStringLiteral("alt-tab") },
        { { QStringLiteral("logo") }, QStringLiteral("d"), QStringLiteral("super-d") },
        { { QStringLiteral("logo") }, QStringLiteral("2"), QStringLiteral("super-2") },
    };
    return list;
}

// Returns one line fit for a skip message, such as "wtype, grim missing". The tools are checked
// before the Qt plugin, so a missing plugin is named only once the tools are all there.
QString WaylandSession::missingTools()
{
    QStringList tools { QStringLiteral("sway"), QStringLiteral("swaymsg"), QStringLiteral("wtype"),
        QStringLiteral("grim") };
    // asUser() puts setpriv before every command only when the test runs as root, so other users
    // can do without it.
    if (::geteuid() == 0)
        tools << QStringLiteral("setpriv");
    QStringList missing;
    for (const QString &tool : std::as_const(tools))
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    if (!missing.isEmpty())
        return missing.join(QStringLiteral(", ")) + QStringLiteral(" missing");
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
        + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFileInfo::exists(plugin))
        return QStringLiteral("Qt's Wayland platform (qt6-wayland) missing");
    return {};
}

WaylandSession::~WaylandSession()
{
    // Runs before the members are destroyed, so sway has ended by the time the temporary folder it
    // uses is removed.
    stopProcess(m_sway);
}

QString WaylandSession::folder(const QString &name) const
{
    return m_root.filePath(name);
}

// Does nothing unless the test runs as root, since otherwise both sides are the same user. The
// owner and group become 65534:65534, for everything below the path.
void WaylandSession::handOver(const QString &path) const
{
    if (m_asNobody)
        runProcess(QStringLiteral("chown"),
            { QStringLiteral("-R"), QStringLiteral("%1:%1").arg(Nobody), path });
}

// Prepares the folders and the configuration, launches sway, then waits in two stages: first for
// its sockets to appear, then for an answer through them. The other methods that run programs in
// the session rely on the display and socket names found here.
QString WaylandSession::start(const Options &options)
{
    if (!m_root.isValid())
        return QStringLiteral("no temporary folder");
    // Must be set before handOver() and asUser(), which both read it.
    m_asNobody = ::geteuid() == 0;
    // The user must reach its folders below the test's own.
    QFile::setPermissions(m_root.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
    for (const char *name : { "run", "home", "config", "tmp", "trace" })
        QDir().mkpath(folder(QLatin1String(name)));
    // A runtime folder has to be closed to everyone but its owner; the ownership itself passes to
    // the session's user in handOver() below.
    QFile::setPermissions(
        folder(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The default options give "xwayland disable" and "seat * shortcuts_inhibitor enable".
    QString config = QStringLiteral("xwayland %1\nseat * shortcuts_inhibitor %2\n")
                         .arg(QLatin1String(options.xwayland ? "enable" : "disable"),
                             QLatin1String(options.keysForPrograms ? "enable" : "disable"));
    // sway knows the modifiers by their X11 names, so logo with Return becomes "bindsym
    // Mod4+Return exec touch '…/trace/super-return'".
    for (const Binding &binding : bindings())
        config
            += QStringLiteral("bindsym %1+%2 exec touch '%3'\n")
                   .arg(binding.modifiers.join(u'+')
                            .replace(QStringLiteral("logo"), QStringLiteral("Mod4"))
                            .replace(QStringLiteral("alt"), QStringLiteral("Mod1")),
                       binding.key, QDir(folder(QStringLiteral("trace"))).filePath(binding.trace));
    // Only sway knows which display XWayland was given, so a shell started by sway writes it to
    // the file that xDisplay() reads.
    if (options.xwayland)
        config += QStringLiteral("exec sh -c 'echo \"$DISPLAY\" > \"%1\"'\n")
                      .arg(folder(QStringLiteral("xdisplay")));
    QFile file(folder(QStringLiteral("sway.config")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
        return QStringLiteral("cannot write the compositor's configuration");
    // Closing flushes the text to disk before sway opens the file.
    file.close();
    // Comes after the folders and the configuration are made, so one call covers them all. What a
    // test creates later as root needs a handOver() of its own.
    handOver(m_root.path());

    // Starts empty instead of from the test's environment, so that a desktop session around the
    // test, with its own display variables, does not reach sway.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), folder(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("run")));
    // No screen, graphics card or input device is needed: outputs exist in memory only and are
    // drawn in software.
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QString::number(options.outputs));
    m_sway.setProcessEnvironment(environment);
    m_sway.setStandardInputFile(QProcess::nullDevice());
    // Kept in a file, so that a failed start can quote it below and no one has to drain a pipe
    // while sway runs.
    m_sway.setStandardOutputFile(folder(QStringLiteral("sway.log")));
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    // The first word is the program to start, setpriv or sway itself; the words after it go before
    // sway's own options.
    QStringList command = asUser(QStringLiteral("sway"));
    m_sway.start(command.takeFirst(), command << QStringLiteral("-c") << file.fileName());
    if (!m_sway.waitForStarted())
        return QStringLiteral("sway did not start: ") + m_sway.errorString();

    QElapsedTimer waited;
    waited.start();
    const QDir run(folder(QStringLiteral("run")));
    // Gives up after 15 seconds, or at once when sway ends by itself, as it does on a
    // configuration or backend it cannot use.
    while (waited.elapsed() < 15000 && m_sway.state() == QProcess::Running) {
        // Sockets are neither plain files nor folders, so QDir lists them only with the System
        // filter.
        QStringList sockets = run.entryList({ QStringLiteral("wayland-*") }, QDir::System);
        // The lock file beside a socket, such as "wayland-1.lock" for "wayland-1", matches the
        // pattern too but cannot be connected to.
        sockets.removeIf([](const QString &name) { return name.endsWith(u".lock"); });
        const QStringList ipc = run.entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System);
        // Both names are taken together, since programs need the display and swaymsg needs the IPC
        // socket. The display stays a bare name, which clients look up in XDG_RUNTIME_DIR, while
        // the IPC socket is given as a full path.
        if (!sockets.isEmpty() && !ipc.isEmpty()) {
            m_display = sockets.first();
            m_ipc = run.filePath(ipc.first());
            break;
        }
        // Waiting this way keeps the event loop running, which lets m_sway notice that its process
        // has ended.
        QTest::qWait(50);
    }
    QFile log(folder(QStringLiteral("sway.log")));
    if (m_display.isEmpty() || m_ipc.isEmpty()) {
        // Stopped before the log is read, so that the message holds all that sway wrote.
        stopProcess(m_sway);
        log.open(QIODevice::ReadOnly);
        return QStringLiteral("sway did not come up: ") + QString::fromLocal8Bit(log.readAll());
    }
    // An answer on the IPC socket: the outputs are there.
    for (int tries = 0; tries < 50 && tree().isEmpty(); ++tries)
        QTest::qWait(100);
    // The shell that writes the display number runs on its own, so its file may come later than
    // the first IPC answer; this waits about ten seconds for it.
    if (options.xwayland)
        for (int tries = 0; tries < 100 && xDisplay().isEmpty(); ++tries)
            QTest::qWait(100);
    return tree().isEmpty() ? QStringLiteral("sway does not answer") : QString();
}

// Returns the whole command as a list, program first, for callers to split. Dropping the
// supplementary groups matters because a new user and group id alone would leave root's groups in
// place, and "--" keeps setpriv from reading the program's options as its own.
QStringList WaylandSession::asUser(const QString &program) const
{
    if (!m_asNobody)
        return { program };
    return { QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(Nobody),
        QStringLiteral("--regid=%1").arg(Nobody), QStringLiteral("--clear-groups"),
        QStringLiteral("--"), program };
}

// Built from nothing, so a variable of the test's own environment reaches the product only if it
// is named here. Useful after start(), which finds the display and the socket.
QProcessEnvironment WaylandSession::environment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), folder(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(QStringLiteral("config")));
    environment.insert(QStringLiteral("TMPDIR"), folder(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_display);
    environment.insert(QStringLiteral("SWAYSOCK"), m_ipc);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    // Left out while no display is known, so that programs see no X server at all instead of an
    // empty name.
    const QString x = xDisplay();
    if (!x.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), x);
    // A sanitizer build's product keeps its sanitizers' settings, but for
    // leaks: Qt's Wayland client leaves what it bound to the process's end,
    // and without frame pointers its allocations cannot be told from ours.
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    if (qEnvironmentVariableIsSet("UBSAN_OPTIONS"))
        environment.insert(QStringLiteral("UBSAN_OPTIONS"), qEnvironmentVariable("UBSAN_OPTIONS"));
    return environment;
}

// An empty environment stands for the session's own, so a caller that wants one variable changed
// should take environment(), alter it and pass the result. The parameter hides the method of that
// name, hence the explicit this. Returns without waiting for the process to start.
void WaylandSession::startAsUser(QProcess &process, const QString &program,
    const QStringList &arguments, const QProcessEnvironment &environment) const
{
    QStringList command = asUser(program);
    process.setProcessEnvironment(environment.isEmpty() ? this->environment() : environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(command.takeFirst(), command + arguments);
}

// The waiting counterpart of startAsUser(): it returns once the program has ended or the timeout
// has passed, with the exit code and the output.
ProcessRun WaylandSession::runAsUser(
    const QString &program, const QStringList &arguments, int timeout) const
{
    QStringList command = asUser(program);
    return runProcess(command.takeFirst(), command + arguments, environment(), timeout);
}

// A duration of 0 makes hold() tap the key, with its default pause before it.
QString WaylandSession::press(const QStringList &modifiers, const QString &key) const
{
    return hold(modifiers, key, 0);
}

// Builds a single wtype command, because the virtual keyboard lives only as long as that process
// and modifiers would not stay held across two. Pressing "o" with "ctrl" gives "-s 250 -M ctrl -k
// o -m ctrl -s 250".
QString WaylandSession::hold(
    const QStringList &modifiers, const QString &key, int milliseconds, int lead) const
{
    // A virtual keyboard's first and last keys get lost without a pause.
    QStringList arguments { QStringLiteral("-s"), QString::number(lead) };
    for (const QString &modifier : modifiers)
        arguments << QStringLiteral("-M") << modifier;
    // Holding "o" for 500 milliseconds gives "-P o -s 500 -p o" in place of "-k o".
    if (milliseconds > 0)
        arguments << QStringLiteral("-P") << key << QStringLiteral("-s")
                  << QString::number(milliseconds) << QStringLiteral("-p") << key;
    else
        arguments << QStringLiteral("-k") << key;
    // Modifiers are let go in the reverse of the order they were pressed, as nested holds.
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        arguments << QStringLiteral("-m") << *it;
    arguments << QStringLiteral("-s") << QStringLiteral("250");
    // The requested pauses are added to the limit, so a long hold is not taken for a hang: a lead
    // of 3000 allows 33 seconds.
    const ProcessRun typed
        = runAsUser(QStringLiteral("wtype"), arguments, 30000 + lead + milliseconds);
    return typed.exitCode == 0 ? QString() : QStringLiteral("wtype: ") + typed.output;
}

// A trace stays until forgetTraces(), so clear them before pressing the same binding again. sway
// runs touch as a separate process, so the file may appear a little after the press returns.
bool WaylandSession::fired(const Binding &binding) const
{
    return QFileInfo::exists(QDir(folder(QStringLiteral("trace"))).filePath(binding.trace));
}

void WaylandSession::forgetTraces() const
{
    const QDir traces(folder(QStringLiteral("trace")));
    for (const QString &trace : traces.entryList(QDir::Files))
        QFile::remove(traces.filePath(trace));
}

// Asks sway afresh on every call, so two calls may see different states. A failed command and an
// answer that is not JSON both give an empty object, in which every search finds nothing.
QJsonObject WaylandSession::tree() const
{
    const ProcessRun answer = runAsUser(QStringLiteral("swaymsg"),
        { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree") });
    if (answer.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(answer.output.toUtf8()).object();
}

// The title must match completely and in case; of several windows with that title, the first in
// tree order is returned.
QJsonObject WaylandSession::window(const QString &title) const
{
    return findNode(tree(), [&](const QJsonObject &node) {
        return isWindow(node) && node.value(u"name").toString() == title;
    });
}

// Empty when no window has the focus, for example on an empty workspace.
QString WaylandSession::focusedTitle() const
{
    return findNode(tree(),
        [](const QJsonObject &node) { return isWindow(node) && node.value(u"focused").toBool(); })
        .value(u"name")
        .toString();
}

// The root's direct children are the outputs, so searching below each one separately tells which
// of them holds the focused window.
QString WaylandSession::focusedOutput() const
{
    for (const QJsonValue &output : tree().value(u"nodes").toArray()) {
        const QJsonObject focused = findNode(output.toObject(), [](const QJsonObject &node) {
            return isWindow(node) && node.value(u"focused").toBool();
        });
        if (!focused.isEmpty())
            return output.toObject().value(u"name").toString();
    }
    return {};
}

// Stops early when the product ends, so a crash at startup does not cost the full timeout. The
// wait between polls runs the event loop, which keeps product.state() current.
QJsonObject WaylandSession::waitForWindow(
    const QString &title, QProcess &product, int timeout) const
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeout && product.state() == QProcess::Running) {
        const QJsonObject found = window(title);
        if (!found.isEmpty())
            return found;
        QTest::qWait(100);
    }
    return {};
}

// Looks before it waits, so a window already gone returns true without a pause. The timeout is
// compared only between polls.
bool WaylandSession::waitUntilGone(const QString &title, int timeout) const
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeout) {
        if (window(title).isEmpty())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// The anchors hold the pattern to the entire title: "Set 1" does not also match "Set 10".
QString WaylandSession::focus(const QString &title) const
{
    // sway's criteria are regular expressions.
    const QString criteria
        = u'^' + QRegularExpression::escape(title).replace(u'"', QStringLiteral("\\\"")) + u'$';
    const ProcessRun answer = runAsUser(
        QStringLiteral("swaymsg"), { QStringLiteral("[title=\"%1\"] focus").arg(criteria) });
    return answer.exitCode == 0 ? QString() : QStringLiteral("swaymsg: ") + answer.output;
}

// Searches each output on its own, so an output is listed at most once however many windows match
// on it, in the order sway reports them. A window counts only while its fullscreen_mode is 1.
QStringList WaylandSession::fullScreenOn(const QString &title) const
{
    QStringList outputs;
    for (const QJsonValue &output : tree().value(u"nodes").toArray()) {
        const QJsonObject shown = findNode(output.toObject(), [&](const QJsonObject &node) {
            return isWindow(node) && node.value(u"name").toString() == title
                && node.value(u"fullscreen_mode").toInt() == 1;
        });
        if (!shown.isEmpty())
            outputs << output.toObject().value(u"name").toString();
    }
    return outputs;
}

QImage WaylandSession::screenshot(const QString &output) const
{
    // Shared by all sessions in the process, so a later picture never overwrites an earlier one.
    static int taken = 0;
    // grim runs as the session's user, so it must write where that user may, and the test then
    // reads the file back.
    const QString path = QDir(folder(QStringLiteral("tmp")))
                             .filePath(QStringLiteral("screen-%1.png").arg(++taken));
    QStringList arguments;
    if (!output.isEmpty())
        arguments << QStringLiteral("-o") << output;
    const ProcessRun grim = runAsUser(QStringLiteral("grim"), arguments << path);
    // A null image stands for failure, whether grim failed or its file cannot be loaded.
    return grim.exitCode == 0 ? QImage(path) : QImage();
}

// The shell's redirection creates the file before echo fills it, so both a missing and an empty
// file mean that the display is not known yet. Trimming removes the newline echo adds, which would
// otherwise end up in DISPLAY.
QString WaylandSession::xDisplay() const
{
    QFile file(folder(QStringLiteral("xdisplay")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}
