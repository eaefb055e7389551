// SPDX-License-Identifier: GPL-3.0-or-later
// The portable Windows folders as a user unpacks them. The x86_64 twin runs
// under wine64 on a private X server with openbox: the first picture, the
// dialogs, every game kind, Quit and the settings file where Windows keeps
// it. The i686 product, which cannot run here, is read: the runtime library
// exports MainExport by its bare name and needs nothing but Windows.
#include "Files.h"
#include "TestSeams.h"
#include "XDisplay.h"
#include "core/Preferences.h"
#include "core/Shared.h"

#include <QBuffer>
#include <QDeadlineTimer>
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

const QString RuntimeFile = QStringLiteral("VantorGUIFramework32.DLL");
const QString LibsFolder = QStringLiteral("Tirolla Libs");

const QList<QColor> Backgrounds { QColor(250, 169, 147), QColor(193, 228, 235),
    QColor(255, 249, 188), QColor(226, 240, 136) };

// What Windows itself has: a runtime library importing anything else would
// not start on a PC without a compiler or Qt installed.
bool isSystemLibrary(const QString &name)
{
    // Qt 6 needs Windows 10, which has the api-ms-win sets below.
    static const QStringList system { "advapi32.dll", "api-ms-win-core-synch-l1-2-0.dll",
        "api-ms-win-core-winrt-l1-1-0.dll", "api-ms-win-core-winrt-string-l1-1-0.dll", "authz.dll",
        "bcrypt.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll", "d3d11.dll",
        "d3d9.dll", "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
        "kernel32.dll", "mpr.dll", "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll",
        "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "setupapi.dll", "shcore.dll", "shell32.dll",
        "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll",
        "winspool.drv", "wtsapi32.dll", "ws2_32.dll" };
    return system.contains(name.toLower());
}

} // namespace

class WindowsFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void productFolders_data();
    void productFolders();
    void runtimeNeedsOnlyWindows_data();
    void runtimeNeedsOnlyWindows();
    void firstPictureDialogsAndQuit();
    void everyGameKindOpens_data();
    void everyGameKindOpens();
    void missingRuntimeIsReported();

private:
    bool hasFolder(const QString &arch) const;
    QProcessEnvironment wineEnvironment() const;
    QString userFolder(const QString &arch) const;
    // Starts Tirolla.exe of the folder under wine; returns its window id,
    // or an empty string with the reason in `why`.
    QString start(QProcess &product, const QString &folder, QString &why) const;
    ProcessRun xdotool(const QStringList &arguments) const;
    QString waitForWindow(const QString &name, int timeout = 30000) const;
    // Activates the window and waits until it is the active one: wine and
    // the window manager may take a while on a busy machine.
    bool activate(const QString &window) const;
    // Presses Ctrl+X in the window (made active first) and waits for the
    // product to end. Under wine on a busy machine it at times did not end
    // after one press, and whether the key was lost is not known: a second
    // press follows once, with what the product said so far in the log.
    bool quitsOnCtrlX(QProcess &product, const QString &window) const;
    QImage screen() const;
    void quitWine() const;

    QTemporaryDir m_temp;
    XDisplay m_display;
    bool m_wineReady = false;
};

void WindowsFolderTest::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // Without the twin that runs here, only the reading tests have work.
    if (!hasFolder(QStringLiteral("x86_64")))
        return;

    const QString failed = m_display.start();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // The prefix is made once per build folder; that takes a while.
    if (!QFileInfo::exists(QStringLiteral(WINE_PREFIX "/system.reg"))) {
        const ProcessRun boot = runProcess(QStringLiteral(TIROLLA_WINE64),
            { QStringLiteral("wineboot"), QStringLiteral("-i") }, wineEnvironment(), 300000);
        QVERIFY2(boot.exitCode == 0, qPrintable(boot.output));
    }
    // The relay trace shows the message boxes only.
    const ProcessRun relay = runProcess(QStringLiteral(TIROLLA_WINE64),
        { QStringLiteral("reg"), QStringLiteral("add"),
            QStringLiteral("HKCU\\Software\\Wine\\Debug"), QStringLiteral("/v"),
            QStringLiteral("RelayInclude"), QStringLiteral("/t"), QStringLiteral("REG_SZ"),
            QStringLiteral("/d"), QStringLiteral("user32.MessageBoxA"), QStringLiteral("/f") },
        wineEnvironment(), 120000);
    QVERIFY2(relay.exitCode == 0, qPrintable(relay.output));
    m_wineReady = true;
}

void WindowsFolderTest::cleanupTestCase()
{
    if (m_wineReady)
        quitWine();
}

void WindowsFolderTest::quitWine() const
{
    runProcess(
        QStringLiteral(TIROLLA_WINESERVER), { QStringLiteral("-k") }, wineEnvironment(), 30000);
    runProcess(
        QStringLiteral(TIROLLA_WINESERVER), { QStringLiteral("-w") }, wineEnvironment(), 30000);
}

QProcessEnvironment WindowsFolderTest::wineEnvironment() const
{
    QProcessEnvironment environment = m_display.environment();
    environment.insert(QStringLiteral("WINEPREFIX"), QStringLiteral(WINE_PREFIX));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
        QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    return environment;
}

bool WindowsFolderTest::hasFolder(const QString &arch) const
{
    return QFileInfo(userFolder(arch) + QStringLiteral("/Tirolla.exe")).isFile();
}

// A folder not built here (no Windows Qt for it on this machine) is skipped.
#define REQUIRE_FOLDER(arch)                                                                       \
    do {                                                                                           \
        if (!hasFolder(arch))                                                                      \
            QSKIP(                                                                                 \
                qPrintable(QStringLiteral("no %1 Windows folder in %2: scripts/build-windows.sh "  \
                                          "makes it once its Windows Qt is built")                 \
                               .arg(arch, QStringLiteral(TIROLLA_WINDOWS_FOLDERS))));              \
    } while (false)

QString WindowsFolderTest::userFolder(const QString &arch) const
{
    return QStringLiteral(TIROLLA_WINDOWS_FOLDERS "/%1/Tirolla").arg(arch);
}

ProcessRun WindowsFolderTest::xdotool(const QStringList &arguments) const
{
    return runProcess(QStringLiteral(TIROLLA_XDOTOOL), arguments, wineEnvironment(), 30000);
}

QString WindowsFolderTest::waitForWindow(const QString &name, int timeout) const
{
    QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired()) {
        const QString found
            = firstWindowId(xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), name })
                                .output);
        if (!found.isEmpty())
            return found;
        QTest::qWait(250);
    }
    return {};
}

bool WindowsFolderTest::activate(const QString &window) const
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        xdotool({ QStringLiteral("windowactivate"), window });
        QTest::qWait(200);
        if (xdotool({ QStringLiteral("getactivewindow") }).output.trimmed() == window)
            return true;
    }
    return false;
}

bool WindowsFolderTest::quitsOnCtrlX(QProcess &product, const QString &window) const
{
    for (int press = 0; press < 2; ++press) {
        if (press > 0 && !activate(window))
            return product.waitForFinished(0);
        if (xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                        QStringLiteral("ctrl+x") })
                .exitCode
            != 0)
            return false;
        if (product.waitForFinished(15000))
            return true;
        qWarning("no end 15 s after Ctrl+X (press %d); the product said: %s", press + 1,
            qPrintable(QString::fromLocal8Bit(product.readAll())));
    }
    return false;
}

QString WindowsFolderTest::start(QProcess &product, const QString &folder, QString &why) const
{
    product.setProcessEnvironment(wineEnvironment());
    product.setProcessChannelMode(QProcess::MergedChannels);
    product.setStandardInputFile(QProcess::nullDevice());
    product.setWorkingDirectory(folder);
    product.start(
        QStringLiteral(TIROLLA_WINE64), { QDir(folder).filePath(QStringLiteral("Tirolla.exe")) });
    if (!product.waitForStarted()) {
        why = QStringLiteral("wine did not start");
        return {};
    }
    const QString window = waitForWindow(QStringLiteral("^Tirolla$"), 60000);
    if (window.isEmpty())
        why = QStringLiteral("no window titled Tirolla; wine said: ")
            + QString::fromLocal8Bit(product.readAll());
    return window;
}

QImage WindowsFolderTest::screen() const
{
    QProcess grab;
    grab.setProcessEnvironment(wineEnvironment());
    grab.start(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("xwd -root -silent | xwdtopnm 2>/dev/null") });
    if (!grab.waitForFinished(30000))
        return {};
    return QImage::fromData(grab.readAllStandardOutput(), "PPM");
}

void WindowsFolderTest::productFolders_data()
{
    QTest::addColumn<QString>("arch");
    QTest::newRow("i686") << "i686";
    QTest::newRow("x86_64") << "x86_64";
}

// Should: each folder holds what a user unpacks, the launcher as it was
// built and tested, and its zip holds the same.
void WindowsFolderTest::productFolders()
{
    QFETCH(QString, arch);
    REQUIRE_FOLDER(arch);
    const QDir folder(userFolder(arch));
    const QStringList files { QStringLiteral("Tirolla.exe"), QStringLiteral("Help.vv"),
        QStringLiteral("Hilfe.vv"), LibsFolder + u'/' + RuntimeFile };
    for (const QString &name : files)
        QVERIFY2(QFileInfo(folder.filePath(name)).isFile(), qPrintable(name));
    for (int n = 1; n <= 5; ++n)
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Set %1").arg(n))).isDir());
    QVERIFY(!QDir(folder.filePath(QStringLiteral("Set 1"))).isEmpty(QDir::Files));

    QFile built(QStringLiteral(TIROLLA_LAUNCHERS "/win32-%1/Tirolla.exe").arg(arch));
    QFile staged(folder.filePath(QStringLiteral("Tirolla.exe")));
    QVERIFY(built.open(QIODevice::ReadOnly) && staged.open(QIODevice::ReadOnly));
    QVERIFY(built.readAll() == staged.readAll());

    const QStringList zips
        = QDir(QStringLiteral(TIROLLA_WINDOWS_FOLDERS "/.."))
              .entryList({ QStringLiteral("Tirolla-*-windows-") + arch + QStringLiteral(".zip") });
    QCOMPARE(zips.size(), 1);
    const ProcessRun list = runProcess(QStringLiteral("unzip"),
        { QStringLiteral("-Z1"),
            QDir(QStringLiteral(TIROLLA_WINDOWS_FOLDERS "/..")).filePath(zips.first()) },
        QProcessEnvironment::systemEnvironment());
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.output.contains(QStringLiteral("Tirolla/Tirolla Libs/") + RuntimeFile));
    QVERIFY(list.output.contains(QStringLiteral("Tirolla/Set 1/")));
}

void WindowsFolderTest::runtimeNeedsOnlyWindows_data()
{
    QTest::addColumn<QString>("arch");
    QTest::addColumn<QString>("format");
    QTest::newRow("i686") << "i686"
                          << "pei-i386";
    QTest::newRow("x86_64") << "x86_64"
                            << "pei-x86-64";
}

void WindowsFolderTest::runtimeNeedsOnlyWindows()
{
    QFETCH(QString, arch);
    QFETCH(QString, format);
    REQUIRE_FOLDER(arch);
    const QString library = QDir(userFolder(arch)).filePath(LibsFolder + u'/' + RuntimeFile);
    const ProcessRun dump = runProcess(arch + QStringLiteral("-w64-mingw32-objdump"),
        { QStringLiteral("-p"), library }, QProcessEnvironment::systemEnvironment());
    QVERIFY2(dump.exitCode == 0, qPrintable(dump.output));
    QVERIFY2(dump.output.contains(QStringLiteral("file format ") + format), qPrintable(format));

    // Exported by its bare name: a __cdecl function, undecorated on i686.
    // The name pointer table's rows read "[   0] MainExport".
    static const QRegularExpression exported(
        QStringLiteral(R"(^\s*\[\s*\d+\]\s+(\w+)\s*$)"), QRegularExpression::MultilineOption);
    QStringList exports;
    for (auto it = exported.globalMatch(dump.output); it.hasNext();)
        exports += it.next().captured(1);
    QVERIFY2(exports.contains(QStringLiteral("MainExport")), qPrintable(exports.join(u' ')));

    static const QRegularExpression imported(QStringLiteral(R"(DLL Name: (\S+))"));
    QStringList foreign;
    for (auto it = imported.globalMatch(dump.output); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!isSystemLibrary(name))
            foreign += name;
    }
    QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(u' ')));
}

void WindowsFolderTest::firstPictureDialogsAndQuit()
{
    REQUIRE_FOLDER(QStringLiteral("x86_64"));
    // A folder name beyond ASCII, as a German PC's "Spiele für Kinder" is.
    const QString folder = m_temp.filePath(QStringLiteral("Spiele f\u00fcr Kinder/Tirolla"));
    QVERIFY(copyFolder(userFolder(QStringLiteral("x86_64")), folder));
    // Where Windows keeps a user's preferences: the roaming application data.
    const QString settings = QDir(QStringLiteral(WINE_PREFIX "/drive_c/users"))
                                 .filePath(qEnvironmentVariable("USER", QStringLiteral("root"))
                                     + QStringLiteral("/AppData/Roaming/Tirolla.ini"));
    QFile::remove(settings);

    QProcess product;
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QString window = start(product, folder, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QVERIFY(activate(window));

    // The first picture of the sample set, on one of the four colours; the
    // menu bar is at the top, so the bottom corner shows the background.
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(
        (shot = screen(),
            !shot.isNull() && Backgrounds.contains(shot.pixelColor(4, shot.height() - 4))),
        20000);
    QCOMPARE(shot.size(), QSize(1024, 768));
    // Something besides the background: the picture.
    const QColor background = shot.pixelColor(4, shot.height() - 4);
    bool picture = false;
    for (int x = 0; x < shot.width() && !picture; x += 8)
        picture = shot.pixelColor(x, shot.height() / 2) != background;
    QVERIFY(picture);

    QCOMPARE(xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                         QStringLiteral("ctrl+o") })
                 .exitCode,
        0);
    const QString choose = waitForWindow(QStringLiteral("^Choose game$"));
    QVERIFY(!choose.isEmpty());
    QVERIFY(activate(choose));
    xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    QTRY_VERIFY_WITH_TIMEOUT(waitForWindow(QStringLiteral("^Choose game$"), 500).isEmpty(), 20000);

    QVERIFY(activate(window));
    xdotool({ QStringLiteral("key"), QStringLiteral("F1") });
    QVERIFY(!waitForWindow(QStringLiteral("Help")).isEmpty());

    QVERIFY(activate(window));
    QVERIFY2(quitsOnCtrlX(product, window), "Tirolla did not quit on Ctrl+X");
    QVERIFY2(product.exitCode() == 0, qPrintable(QString::fromLocal8Bit(product.readAll())));
    QVERIFY2(QFileInfo(settings).isFile(), qPrintable(settings));
}

void WindowsFolderTest::everyGameKindOpens_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("random") << int(SpielartRandom);
    QTest::newRow("keypress") << int(SpielartKeypress);
    QTest::newRow("letter") << int(SpielartLetter);
    QTest::newRow("pairs, small") << int(SpielartMemoryKlein);
    QTest::newRow("pairs, big") << int(SpielartMemoryGross);
    QTest::newRow("numbers") << int(SpielartNumbers);
}

// Should: a settings file in the folder itself (a copy on a stick) is read,
// and the game it names opens and keeps running.
void WindowsFolderTest::everyGameKindOpens()
{
    QFETCH(int, kind);
    REQUIRE_FOLDER(QStringLiteral("x86_64"));
    const QString folder = m_temp.filePath(QStringLiteral("kind%1/Tirolla").arg(kind));
    QVERIFY(copyFolder(userFolder(QStringLiteral("x86_64")), folder));
    {
        TestEnvironment defaults;
        Prefs::setDefaults();
        AktSpielart = Spielart(kind);
        // The animals suit every game kind.
        AktSpielset = 2;
        QFile file(QDir(folder).filePath(QStringLiteral("Tirolla.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        Prefs::writeState(file);
    }

    QProcess product;
    auto stopProduct = qScopeGuard([&] { stopProcess(product); });
    QString why;
    const QString window = start(product, folder, why);
    QVERIFY2(!window.isEmpty(), qPrintable(why));
    QTest::qWait(1500);
    QCOMPARE(product.state(), QProcess::Running);
    QVERIFY(!screen().isNull());

    // A message box would hold the keys: the game must take Ctrl+X.
    QVERIFY(activate(window));
    QVERIFY2(quitsOnCtrlX(product, window), "Tirolla did not quit on Ctrl+X");
    // Written back where it was found.
    QFile written(QDir(folder).filePath(QStringLiteral("Tirolla.ini")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    TestEnvironment read;
    Prefs::readState(written);
    QCOMPARE(int(AktSpielart), kind);
}

void WindowsFolderTest::missingRuntimeIsReported()
{
    REQUIRE_FOLDER(QStringLiteral("x86_64"));
    const QString folder = m_temp.filePath(QStringLiteral("broken/Tirolla"));
    QVERIFY(copyFolder(userFolder(QStringLiteral("x86_64")), folder));
    QVERIFY(QDir(QDir(folder).filePath(LibsFolder)).removeRecursively());

    // The box shows on the screen; the relay trace tells its text.
    QProcessEnvironment environment = wineEnvironment();
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("+relay"));
    QProcess launched;
    auto stopLaunched = qScopeGuard([&] { stopProcess(launched); });
    launched.setProcessEnvironment(environment);
    launched.setProcessChannelMode(QProcess::MergedChannels);
    launched.setStandardInputFile(QProcess::nullDevice());
    launched.start(
        QStringLiteral(TIROLLA_WINE64), { QDir(folder).filePath(QStringLiteral("Tirolla.exe")) });
    QVERIFY(launched.waitForStarted());
    const QString box = waitForWindow(QStringLiteral("^Runtime Error$"), 60000);
    QVERIFY(!box.isEmpty());
    QVERIFY(activate(box));
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    QVERIFY(launched.waitForFinished(30000));
    QCOMPARE(launched.exitCode(), 1);
    const QString output = QString::fromLocal8Bit(launched.readAll());
    QVERIFY2(output.contains(QStringLiteral("\"Failed to locate Framework DLL\"")),
        qPrintable(output.right(2000)));
}

QTEST_GUILESS_MAIN(WindowsFolderTest)
#include "tst_windowsfolder.moc"
