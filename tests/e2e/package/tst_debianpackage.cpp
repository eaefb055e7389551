// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package: made with cpack from the build, checked with lintian,
// unpacked with dpkg-deb into a throw-away root and started from there with
// its `tirolla` command on a private X server. Each user gets an application
// folder of their own, whose sets and settings survive an upgrade while its
// program files follow the installed ones.
#include "Checks.h"
#include "Files.h"
#include "TestSeams.h"
#include "WaylandSession.h"
#include "XDisplay.h"
#include "core/Resourcen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the package once, unpacks it below a temporary root and runs its programs from there
// without installing them. initTestCase leaves the package in m_deb and its files below root(),
// and the later tests read or start those. Environment variables lead the programs' home and data
// to throw-away folders. The upgrade test unpacks a changed package over the same root, so the
// Wayland tests after it run the newer launcher. App is the program folder's path below that root,
// without a leading slash.
const QString App = QStringLiteral("usr/lib/tirolla");

// Sorted by name, so that the lists of two folders can be compared directly. Hidden files count,
// subfolders and file contents do not, and a folder that does not exist gives an empty list.
QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Qt Test runs the slots in the order declared here, and that order matters:
// noDesktopSaysSoInOneLine expects that data/tirolla does not exist, while
// userFolderKeepsItsSetsOverAnUpgrade creates it.
class DebianPackageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lintianFindsNoErrors();
    void declaresItsDependencies();
    void filesInTheirPlaces_data();
    void filesInTheirPlaces();
    void desktopFileStartsTheCommand();
    void setsOptionMakesTheUserFolder_data();
    void setsOptionMakesTheUserFolder();
    void noDesktopSaysSoInOneLine();
    void userFolderKeepsItsSetsOverAnUpgrade();
    void playsInAWaylandSession();
    void childSessionQuitsOnlyOnAHeldQuit();

private:
    QString path(const QString &relative) const { return m_temp.filePath(relative); }
    // A path inside the unpacked package: usr/bin/tirolla becomes root/usr/bin/tirolla below
    // m_temp. An empty argument gives the root itself, the target for unpacking.
    QString root(const QString &relative) const { return path(QStringLiteral("root/") + relative); }
    ProcessRun tool(const char *name, const QStringList &arguments, int timeout = 120000) const;
    QProcessEnvironment userEnvironment(const QProcessEnvironment &base) const;
    // Not a slot, so Qt Test does not run it by itself. It reports through QVERIFY, so a caller
    // has to ask afterwards whether the test has failed.
    void startAndQuit();
    // Starts the compositor, whose user may then read the unpacked package.
    void openSession(WaylandSession &session);
    QByteArray newerPackage();

    QTemporaryDir m_temp;
    // Full path of the package built by initTestCase; newerPackage takes it apart and leaves it
    // unchanged.
    QString m_deb;
    XDisplay m_display;
};

// Runs a system program, found by its name, in the test's own environment. Unlike the product's
// runs it is not led to other folders.
ProcessRun DebianPackageTest::tool(
    const char *name, const QStringList &arguments, int timeout) const
{
    return runProcess(
        QString::fromLatin1(name), arguments, QProcessEnvironment::systemEnvironment(), timeout);
}

void DebianPackageTest::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // The configuration comes from the build folder, but -B sends the result to m_temp, so the
    // package is removed with the other test files.
    const ProcessRun cpack = runProcess(QStringLiteral(TIROLLA_CPACK),
        { QStringLiteral("--config"), QStringLiteral(TIROLLA_BUILD_DIR "/CPackConfig.cmake"),
            QStringLiteral("-B"), path(QStringLiteral("cpack")) },
        QProcessEnvironment::systemEnvironment(), 900000);
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    // The name is part of the check: version 1.2 has to give tirolla_1.2_amd64.deb. If cpack
    // succeeds under another name, the next line fails and shows its output.
    m_deb = path(QStringLiteral("cpack/tirolla_" TIROLLA_VERSION "_amd64.deb"));
    QVERIFY2(QFileInfo(m_deb).isFile(), qPrintable(cpack.output));

    // With -x dpkg-deb only unpacks the files. It runs no maintainer scripts and registers
    // nothing, so the test needs no root rights and leaves the system's packages alone.
    const ProcessRun unpack = tool("dpkg-deb", { QStringLiteral("-x"), m_deb, root({}) });
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
    const QString failed = m_display.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void DebianPackageTest::lintianFindsNoErrors()
{
    const ProcessRun lintian = tool(
        "lintian", { QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_deb }, 900000);
    // No tag at all, warnings included: "E: tirolla: <tag> ...".
    static const QRegularExpression tag(
        QStringLiteral("^[A-Z]: tirolla"), QRegularExpression::MultilineOption);
    QVERIFY2(!lintian.output.contains(tag), qPrintable(lintian.output));
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.output));
}

void DebianPackageTest::declaresItsDependencies()
{
    // Asked for several fields, dpkg-deb puts the name before each value; for a single one it
    // would print the bare value, and the texts below would not match.
    const ProcessRun fields = tool("dpkg-deb",
        { QStringLiteral("--field"), m_deb, QStringLiteral("Package"), QStringLiteral("Version"),
            QStringLiteral("Architecture"), QStringLiteral("Depends"),
            QStringLiteral("Recommends") });
    QVERIFY2(fields.exitCode == 0, qPrintable(fields.output));
    // The line end belongs to each text, so that version 1.2 is not found in 1.2.1.
    for (const char *expected :
        { "Package: tirolla\n", "Version: " TIROLLA_VERSION "\n", "Architecture: amd64\n" })
        QVERIFY2(fields.output.contains(QLatin1String(expected)), qPrintable(fields.output));
    // From dpkg-shlibdeps (libzip4 on Debian 12, libzip5 on 13), and the
    // plug-ins that are loaded at run time. GStreamer only where Qt
    // Multimedia plays through it.
    const bool gstreamer = QT_VERSION < QT_VERSION_CHECK(6, 5, 0);
    // Each entry is a regular expression. The dot does not match a line end, so cage has to stand
    // on the Recommends line itself.
    for (const char *package : { "libc6", "libqt6widgets6", "libqt6multimedia6", "libzip[45]",
             "gstreamer1.0-plugins-good", "qt6-wayland", "Recommends: .*cage" }) {
        // Compared with ==, the result is checked both ways. Before Qt 6.5 all entries must be
        // found; from 6.5 on the one that starts with gstreamer must be absent, and the others
        // must still be there.
        const bool wanted = gstreamer || !QByteArray(package).startsWith("gstreamer");
        QVERIFY2(fields.output.contains(QRegularExpression(QLatin1String(package))) == wanted,
            qPrintable(QLatin1String(package) + u'\n' + fields.output));
    }
}

void DebianPackageTest::filesInTheirPlaces_data()
{
    QTest::addColumn<QString>("file");
    // False turns the row round: the path must not be in the package.
    QTest::addColumn<bool>("present");
    QTest::newRow("command") << "usr/bin/tirolla" << true;
    QTest::newRow("launcher") << App + QStringLiteral("/Tirolla") << true;
    QTest::newRow("runtime") << App + QStringLiteral("/Tirolla Libs/libTirollaRuntime.so") << true;
    QTest::newRow("sound module") << App + QStringLiteral("/Tirolla Libs/libTirollaSound.so")
                                  << true;
    QTest::newRow("Wayland module")
        << App + QStringLiteral("/Tirolla Libs/libTirollaWayland.so") << true;
    QTest::newRow("help") << App + QStringLiteral("/Help.vv") << true;
    QTest::newRow("empty set") << App + QStringLiteral("/Set 5") << true;
    QTest::newRow("desktop file") << "usr/share/applications/" TIROLLA_APP_ID ".desktop" << true;
    QTest::newRow("icon") << "usr/share/icons/hicolor/48x48/apps/" TIROLLA_APP_ID ".png" << true;
    QTest::newRow("metainfo") << "usr/share/metainfo/" TIROLLA_APP_ID ".metainfo.xml" << true;
    QTest::newRow("copyright") << "usr/share/doc/tirolla/copyright" << true;
    QTest::newRow("manual") << "usr/share/man/man6/tirolla.6.gz" << true;
    QTest::newRow("child session's command") << "usr/bin/tirolla-child-session" << true;
    QTest::newRow("child session") << "usr/share/wayland-sessions/tirolla-child.desktop" << true;
    QTest::newRow("child session's manual")
        << "usr/share/man/man6/tirolla-child-session.6.gz" << true;
    QTest::newRow("no share below the folder") << App + QStringLiteral("/share") << false;
    QTest::newRow("no Windows launchers") << "usr/lib/windows" << false;
}

void DebianPackageTest::filesInTheirPlaces()
{
    QFETCH(QString, file);
    QFETCH(bool, present);
    // For a symbolic link this asks about its target, so a link that leads nowhere counts as
    // absent.
    QCOMPARE(QFileInfo::exists(root(file)), present);
}

void DebianPackageTest::desktopFileStartsTheCommand()
{
    const QString desktop = QString::fromUtf8(
        readFile(root(QStringLiteral("usr/share/applications/" TIROLLA_APP_ID ".desktop"))));
    // The line ends on both sides make this a match of the whole line; the entry with --sets
    // cannot stand in for the plain one.
    QVERIFY(desktop.contains(QStringLiteral("\nExec=tirolla\n")));
    QVERIFY(desktop.contains(QStringLiteral("\nExec=tirolla --sets\n")));
    QVERIFY(QFileInfo(root(QStringLiteral("usr/bin/tirolla"))).isExecutable());
}

// Works on a copy of the base. The folders are the same on each call, so a second start finds what
// the first one left, which the upgrade test needs.
QProcessEnvironment DebianPackageTest::userEnvironment(const QProcessEnvironment &base) const
{
    QProcessEnvironment environment = base;
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    return environment;
}

void DebianPackageTest::setsOptionMakesTheUserFolder_data()
{
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_DATA_HOME") << "sets-data"
                                   << "sets-data/tirolla";
    // An empty value here means that the variable is not set at all. A relative one has to be
    // ignored as the XDG rules demand, so both rows expect the default below HOME.
    QTest::newRow("XDG_DATA_HOME unset") << ""
                                         << "sets-home/.local/share/tirolla";
    QTest::newRow("XDG_DATA_HOME relative") << "relative"
                                            << "sets-home/.local/share/tirolla";
}

// Without a desktop `tirolla --sets` only makes the folder and names it.
void DebianPackageTest::setsOptionMakesTheUserFolder()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, folder);
    // Starts empty instead of from the system's environment, so no display variable of the
    // tester's desktop gets in.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("sets-home")));
    // Only the value that starts with "rel" is passed on as it stands; sets-data becomes an
    // absolute path below m_temp.
    if (!dataHome.isEmpty())
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
            dataHome.startsWith(u"rel") ? dataHome : path(dataHome));
    // Two rows expect the same folder below sets-home. Without the removal, the later row could
    // pass on the folder that the earlier one made. The guard also clears up after a failed check.
    auto cleanUp = qScopeGuard([&] {
        QDir(path(QStringLiteral("sets-home"))).removeRecursively();
        QDir(path(QStringLiteral("sets-data"))).removeRecursively();
    });

    const ProcessRun sets = runProcess(
        root(QStringLiteral("usr/bin/tirolla")), { QStringLiteral("--sets") }, environment);
    QVERIFY2(sets.exitCode == 0, qPrintable(sets.output));
    QVERIFY2(sets.output.contains(path(folder)), qPrintable(sets.output));
    // The names in one set stand for the copy as a whole; the two checks below add that the user
    // may write into a set and start the launcher.
    QCOMPARE(fileNames(path(folder + QStringLiteral("/Set 2"))),
        fileNames(root(App + QStringLiteral("/Set 2"))));
    QVERIFY(QFileInfo(path(folder + QStringLiteral("/Set 3"))).isWritable());
    QVERIFY(QFileInfo(path(folder + QStringLiteral("/Tirolla"))).isExecutable());
}

void DebianPackageTest::noDesktopSaysSoInOneLine()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment = userEnvironment(environment);
    const ProcessRun start = runProcess(root(QStringLiteral("usr/bin/tirolla")), {}, environment);
    QCOMPARE(start.exitCode, 1);
    const QStringList lines = start.output.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.front().contains(QStringLiteral("graphical desktop"))
            && lines.front().contains(QStringLiteral("tirolla")),
        qPrintable(start.output));
    // A start that fails for want of a desktop must not create the user's folder.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("data/tirolla"))));
}

// Starts the unpacked `tirolla` on the private display and quits it with its
// shortcut once its window is there.
void DebianPackageTest::startAndQuit()
{
    QProcess product;
    product.setProcessEnvironment(userEnvironment(m_display.environment()));
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.start(root(QStringLiteral("usr/bin/tirolla")));
    QVERIFY(product.waitForStarted());
    auto stop = qScopeGuard([&] { stopProcess(product); });

    const QString window = m_display.waitForWindow(QStringLiteral("Tirolla"), product, 60000);
    QVERIFY2(!window.isEmpty(),
        qPrintable(QStringLiteral("no window; tirolla said: ")
            + QString::fromLocal8Bit(product.readAll())));
    QString quitKey;
    {
        TestEnvironment english;
        quitKey = Resourcen::MenueAblageBeendenShort().toLower();
    }
    const QString failed = m_display.pressKeys(window, QStringLiteral("ctrl+") + quitKey);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The end has to be awaited: the caller then reads the settings, and later starts the program
    // again in the same folders.
    QVERIFY2(product.waitForFinished(30000), "Tirolla did not quit on its Quit shortcut");
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
}

// The package again as a newer version whose launcher has changed; returns
// the new launcher. dpkg-deb -R and -b, as a maintainer would rebuild it.
QByteArray DebianPackageTest::newerPackage()
{
    // Unlike -x, -R also unpacks the control files into DEBIAN, which the rebuild needs. An empty
    // result means failure; a real launcher is never empty, because text is appended to it.
    const QString tree = path(QStringLiteral("newer"));
    const ProcessRun raw = tool("dpkg-deb", { QStringLiteral("-R"), m_deb, tree });
    if (raw.exitCode != 0)
        return {};
    const QString launcher = tree + u'/' + App + QStringLiteral("/Tirolla");
    // Bytes after an ELF file's end are never loaded.
    const QByteArray changed = readFile(launcher) + QByteArrayLiteral("newer build");
    const QString control = tree + QStringLiteral("/DEBIAN/control");
    QByteArray fields = readFile(control);
    // Version 1.2 becomes 1.2.1. The line end in the search text keeps the match to the whole
    // field.
    fields.replace("Version: " TIROLLA_VERSION "\n", "Version: " TIROLLA_VERSION ".1\n");
    QByteArray sums = readFile(tree + QStringLiteral("/DEBIAN/md5sums"));
    // Has to be worked out before the launcher is overwritten below. The old sum finds its entry
    // in md5sums, so the list agrees with the changed file again.
    const QByteArray oldSum
        = QCryptographicHash::hash(readFile(launcher), QCryptographicHash::Md5).toHex();
    sums.replace(oldSum, QCryptographicHash::hash(changed, QCryptographicHash::Md5).toHex());
    if (!writeFile(launcher, changed) || !writeFile(control, fields)
        || !writeFile(tree + QStringLiteral("/DEBIAN/md5sums"), sums))
        return {};
    // The unpacked tree belongs to the user who runs the test; --root-owner-group enters root as
    // the owner of the packed files all the same.
    const ProcessRun build = tool("dpkg-deb",
        { QStringLiteral("--root-owner-group"), QStringLiteral("-b"), tree,
            path(QStringLiteral("tirolla_newer.deb")) },
        300000);
    return build.exitCode == 0 ? changed : QByteArray();
}

void DebianPackageTest::userFolderKeepsItsSetsOverAnUpgrade()
{
    // Follows from XDG_DATA_HOME in userEnvironment, with the program's own folder name added.
    const QString own = path(QStringLiteral("data/tirolla"));
    CHECK_CALL(startAndQuit());
    // A failed QVERIFY leaves only startAndQuit, not this function, so the failure is asked for
    // here before the checks go on.
    if (QTest::currentTestFailed())
        return;

    // Made from the installed folder, and writable.
    QCOMPARE(readFile(own + QStringLiteral("/Tirolla")),
        readFile(root(App + QStringLiteral("/Tirolla"))));
    QVERIFY(QFileInfo(own + QStringLiteral("/Tirolla")).isExecutable());
    QCOMPARE(
        fileNames(own + QStringLiteral("/Set 1")), fileNames(root(App + QStringLiteral("/Set 1"))));
    QVERIFY(QFileInfo(own + QStringLiteral("/Set 3")).isWritable());

    // A grown-up adds a picture to Set 3, takes one out of Set 1 and keeps
    // the settings in the folder.
    QImage cat(64, 48, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so they are filled before saving.
    cat.fill(Qt::darkYellow);
    const QString ourCat = own + QStringLiteral("/Set 3/Our cat.png");
    QVERIFY(cat.save(ourCat));
    const QByteArray catBytes = readFile(ourCat);
    // value(0) gives an empty text if the set has no PNG, which the next check reports; first()
    // would not be allowed on an empty list.
    const QString taken
        = fileNames(own + QStringLiteral("/Set 1")).filter(QStringLiteral(".png")).value(0);
    QVERIFY(!taken.isEmpty());
    QVERIFY(QFile::remove(own + QStringLiteral("/Set 1/") + taken));
    // The first run wrote these to the config folder. The copy placed in the program's folder must
    // be the same, byte for byte, after the second run.
    const QByteArray settings = readFile(path(QStringLiteral("config/Tirolla.ini")));
    QVERIFY(!settings.isEmpty());
    QVERIFY(writeFile(own + QStringLiteral("/Tirolla.ini"), settings));

    const QByteArray newLauncher = newerPackage();
    QVERIFY(!newLauncher.isEmpty());
    // Unpacked over the old files as an upgrade would do it. The user's folder lies outside this
    // root, so it can change only through the next start.
    const ProcessRun upgrade = tool(
        "dpkg-deb", { QStringLiteral("-x"), path(QStringLiteral("tirolla_newer.deb")), root({}) });
    QVERIFY2(upgrade.exitCode == 0, qPrintable(upgrade.output));
    // Confirms the starting point: the installed launcher is new before the user's copy is
    // expected to follow.
    QCOMPARE(readFile(root(App + QStringLiteral("/Tirolla"))), newLauncher);

    CHECK_CALL(startAndQuit());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(readFile(own + QStringLiteral("/Tirolla")), newLauncher);
    QVERIFY(QFileInfo(own + QStringLiteral("/Tirolla")).isExecutable());
    QCOMPARE(readFile(ourCat), catBytes);
    // The picture is still in the package, so bringing the user's folder up to date must not put
    // it back.
    QVERIFY(!QFileInfo::exists(own + QStringLiteral("/Set 1/") + taken));
    QCOMPARE(readFile(own + QStringLiteral("/Tirolla.ini")), settings);
    // Looks at the folder's own files only, not into the sets.
    QVERIFY(fileNames(own).filter(QStringLiteral(".new")).isEmpty());
}

void DebianPackageTest::openSession(WaylandSession &session)
{
    const QString started = session.start({});
    QVERIFY2(started.isEmpty(), qPrintable(started));
    // QTemporaryDir opens its folder to the owner alone, but the session's programs run as another
    // user. The others get the right to read and enter, not to write.
    QVERIFY(QFile::setPermissions(m_temp.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther));
}

// Should: started as a Wayland desktop starts it, the installed program runs
// on Qt's Wayland platform, full screen, and quits as always.
void DebianPackageTest::playsInAWaylandSession()
{
    const QString missing = WaylandSession::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Wayland session here: ") + missing));
    WaylandSession session;
    CHECK_CALL(openSession(session));
    QProcessEnvironment environment = session.environment();
    // The session's user cannot write into m_temp, so the user folder is made in the session's own
    // home; this is why userEnvironment is not used here.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), session.folder(QStringLiteral("home")));
    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    session.startAsUser(product, root(QStringLiteral("usr/bin/tirolla")), {}, environment);
    QVERIFY(product.waitForStarted());
    const QJsonObject window = session.waitForWindow(QStringLiteral("Tirolla"), product, 60000);
    QVERIFY2(!window.isEmpty(),
        qPrintable(QStringLiteral("no window; tirolla said: ")
            + QString::fromLocal8Bit(product.readAll())));
    // Tells a native Wayland window from one that reaches the compositor through Xwayland.
    QCOMPARE(window.value(u"shell").toString(), QStringLiteral("xdg_shell"));
    QCOMPARE(window.value(u"fullscreen_mode").toInt(), 1);
    QString quitKey;
    {
        TestEnvironment english;
        quitKey = Resourcen::MenueAblageBeendenShort().toLower();
    }
    QTest::qWait(1000);
    QVERIFY(session.press({ QStringLiteral("ctrl") }, quitKey).isEmpty());
    QVERIFY2(product.waitForFinished(30000), "Tirolla did not quit on its Quit shortcut");
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QVERIFY(QFileInfo(session.folder(QStringLiteral("home/tirolla/Set 1"))).isDir());
}

// Should: the login screen's child session runs the installed program with
// the menu bar hidden; a quick Ctrl+X does nothing, a held one ends the
// session with exit 0 and the settings written. The kiosk compositor itself
// is stood in for: the test's own Wayland session runs what it would run.
void DebianPackageTest::childSessionQuitsOnlyOnAHeldQuit()
{
    const QString missing = WaylandSession::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Wayland session here: ") + missing));
    WaylandSession session;
    CHECK_CALL(openSession(session));
    const QString bin = session.folder(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString called = session.folder(QStringLiteral("cage-arguments"));
    QVERIFY(writeFile(bin + QStringLiteral("/cage"),
        QStringLiteral("#!/bin/sh\necho \"$*\" > '%1'\n"
                       "while [ \"$1\" != -- ]; do shift; done\nshift\nexec \"$@\"\n")
            .arg(called)
            .toUtf8()));
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/cage"),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther));
    session.handOver(session.folder({}));
    QProcessEnvironment environment = session.environment();
    environment.insert(
        QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), session.folder(QStringLiteral("home")));

    QProcess product;
    auto stop = qScopeGuard([&] { stopProcess(product); });
    session.startAsUser(
        product, root(QStringLiteral("usr/bin/tirolla-child-session")), {}, environment);
    QVERIFY(product.waitForStarted());
    const QJsonObject window = session.waitForWindow(QStringLiteral("Tirolla"), product, 60000);
    QVERIFY2(!window.isEmpty(),
        qPrintable(QStringLiteral("no window; the session said: ")
            + QString::fromLocal8Bit(product.readAll())));
    QCOMPARE(window.value(u"fullscreen_mode").toInt(), 1);
    // The arguments are joined by blanks, and trimmed takes off the line end that echo adds. The
    // result pins both the option for cage and the one for the program.
    QCOMPARE(readFile(called).trimmed(),
        QByteArray("-d -- ") + QFile::encodeName(root(QStringLiteral("usr/bin/tirolla")))
            + " --child-session");
    // No menu bar from the start: the top row shows the game's colour.
    QTest::qWait(1000);
    const QImage screen = session.screenshot();
    QVERIFY(!screen.isNull());
    // Both points lie three pixels from the right edge, in rows 3 and 40. A menu bar would cover
    // the upper one only, and the colours would differ.
    QCOMPARE(screen.pixel(screen.width() - 3, 3), screen.pixel(screen.width() - 3, 40));

    QString quitKey;
    {
        TestEnvironment english;
        quitKey = Resourcen::MenueAblageBeendenShort().toLower();
    }
    QVERIFY(session.press({ QStringLiteral("ctrl") }, quitKey).isEmpty());
    // The quick press has to be tried first, since the held one ends the program. Still running
    // after three seconds is the result wanted here.
    QVERIFY2(!product.waitForFinished(3000), "a quick Ctrl+X ended the child's session");
    QVERIFY(session.hold({ QStringLiteral("ctrl") }, quitKey, 2600).isEmpty());
    QVERIFY2(product.waitForFinished(30000), "a held Ctrl+X did not end the child's session");
    QCOMPARE(product.exitStatus(), QProcess::NormalExit);
    QCOMPARE(product.exitCode(), 0);
    QVERIFY(QFileInfo::exists(session.folder(QStringLiteral("config/Tirolla.ini"))));
}

// Without a GUI application the test needs no display of its own; QImage works without one.
QTEST_GUILESS_MAIN(DebianPackageTest)
#include "tst_debianpackage.moc"
