// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Launcher.h"

#include <QByteArrayList>
#include <QSet>
#include <QTest>

namespace {

// A scripted operating system that logs the library folders the launcher
// sets and the loads it tries.
class FakeSystem final : public launcher::System
{
public:
    // With this false findBaked() returns null; with it true and bakedLoads false the resource is
    // found but cannot be loaded, so a test can cause the two failures separately.
    bool hasBaked = true;
    bool bakedLoads = true;
    QByteArray baked = padded("Tirolla Libs");
    QByteArray executable = "/opt/Tirolla/Tirolla"; // empty: the path is unknown
    // Folders in which loadLibrary() succeeds, written as the launcher passes them to
    // setLibraryFolder(). The match is byte for byte, so an extra or missing slash makes it
    // another folder.
    QSet<QByteArray> foldersWithLibrary;
    bool hasEntry = true;
    QByteArrayList log;

    // Fills the name with zero bytes up to launcher::BakedBytes; the name must not be longer than
    // that. It needs at least one byte less to end in a terminator.
    static QByteArray padded(const QByteArray &name)
    {
        return name + QByteArray(launcher::BakedBytes - name.size(), '\0');
    }

    // The address is just a non-null handle: loadBaked() ignores it and hands out the bytes
    // themselves.
    const void *findBaked() override { return hasBaked ? &baked : nullptr; }
    const void *loadBaked(const void *) override
    {
        return bakedLoads ? baked.constData() : nullptr;
    }
    // Reports the size of the test's own array rather than launcher::BakedBytes, so that a row can
    // offer a shorter resource.
    std::size_t bakedSize(const void *) override { return std::size_t(baked.size()); }
    std::size_t executablePath(char *buffer, std::size_t units) override
    {
        // The terminator needs a unit too: with 260 units a path of 259 bytes is copied, while one
        // of 260 gives 0, the same answer as an unknown path.
        if (executable.isEmpty() || std::size_t(executable.size()) >= units)
            return 0;
        qstrcpy(buffer, executable.constData());
        return std::size_t(executable.size());
    }
    // An empty folder is logged as "folder " with the trailing blank, and the expected logs rely
    // on that entry.
    void setLibraryFolder(const char *folder) override
    {
        m_folder = folder;
        log += "folder " + m_folder;
    }
    // The answer depends on the folder set last, so the launcher has to set a folder before each
    // try. Logging comes first, which makes failed tries visible as well.
    void *loadLibrary() override
    {
        log += "load";
        return foldersWithLibrary.contains(m_folder) ? &library : nullptr;
    }
    launcher::MainExportFunction entryPoint(void *module) override
    {
        // The entry point is given out just for the handle that loadLibrary() returned, so a
        // launcher passing another pointer fails here.
        return module == &library && hasEntry ? &mainExport : nullptr;
    }
    void showError(const char *message) override { log += QByteArray("error ") + message; }

    // Static because the launcher calls it through a plain function pointer, without a FakeSystem
    // object; the arguments therefore go into the static `received`. The result 4711 differs from
    // the 1 that Launch() returns on failure, so a test can tell that it was passed through.
    static int mainExport(void *instance, void *previous, char *commandLine, int show, void *module)
    {
        received = { instance, previous, commandLine, show, module };
        return 4711;
    }

    struct Call
    {
        void *instance;
        void *previous;
        char *commandLine;
        int show;
        void *module;
    };
    // Shared by all FakeSystem objects and not reset between them: it describes the latest call,
    // so read it after a launch that reached mainExport().
    static inline Call received {};
    // Its address serves as the module handle; the value is not used.
    char library = 0;

private:
    QByteArray m_folder;
};

// A path of exactly `length` bytes ending in "/Tirolla".
QByteArray executableOfLength(int length)
{
    // One slash, length - 9 times 'd' and the 8 bytes of the tail add up to `length`. The folder
    // with its closing slash is thus length - 7 bytes long.
    const QByteArray tail = "/Tirolla";
    return '/' + QByteArray(length - 1 - tail.size(), 'd') + tail;
}

} // namespace

class LauncherCoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadFramework_data();
    void loadFramework();
    void launchHandsOverUnchanged();
    void launchReportsFailure();
};

// Each row gives what the fake system offers and the exact calls expected in return. Every
// expected log starts with "folder ", since the launcher sets an empty library folder before it
// searches.
void LauncherCoreTest::loadFramework_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QByteArray>("baked");
    QTest::addColumn<QByteArrayList>("libraryIn");
    QTest::addColumn<bool>("hasEntry");
    QTest::addColumn<QByteArray>("message"); // empty: success
    QTest::addColumn<QByteArrayList>("log");

    const QByteArray exe = "/opt/Tirolla/Tirolla";
    const QByteArray baked = FakeSystem::padded("Tirolla Libs");
    const QByteArrayList first { "folder ", "folder /opt/Tirolla/Tirolla Libs", "load" };
    const QByteArrayList both = first + QByteArrayList { "folder /opt/Tirolla/Libs", "load" };

    QTest::newRow("first folder") << exe << baked << QByteArrayList { "/opt/Tirolla/Tirolla Libs" }
                                  << true << QByteArray() << first;
    QTest::newRow("fallback folder")
        << exe << baked << QByteArrayList { "/opt/Tirolla/Libs" } << true << QByteArray() << both;
    QTest::newRow("neither folder") << exe << baked << QByteArrayList {} << true
                                    << QByteArray(launcher::Message::FrameworkMissing) << both;
    // The log stays at `first`: once a library has loaded, a missing entry point ends the search
    // and the fallback folder is not tried.
    QTest::newRow("no entry point")
        << exe << baked << QByteArrayList { "/opt/Tirolla/Tirolla Libs" } << false
        << QByteArray(launcher::Message::EntryMissing) << first;
    // Length 6 takes in the literal's terminator, so the resource holds "Other", a zero byte,
    // "junk" and more zeros. The name must end at the first zero.
    QTest::newRow("padding ignored")
        << exe << FakeSystem::padded(QByteArray("Other", 6) + "junk")
        << QByteArrayList { "/opt/Tirolla/Other" } << true << QByteArray()
        << QByteArrayList { "folder ", "folder /opt/Tirolla/Other", "load" };
    // Six bytes without padding: the launcher has to go by bakedSize() and not expect
    // launcher::BakedBytes.
    QTest::newRow("short resource")
        << exe << QByteArray("Other", 6) << QByteArrayList { "/opt/Tirolla/Other" } << true
        << QByteArray() << QByteArrayList { "folder ", "folder /opt/Tirolla/Other", "load" };
    // No separator: the name is appended to the whole path.
    QTest::newRow("no separator") << QByteArray("Tirolla") << baked
                                  << QByteArrayList { "TirollaTirolla Libs" } << true
                                  << QByteArray()
                                  << QByteArrayList { "folder ", "folder TirollaTirolla Libs",
                                         "load" };
    // Without the executable's path the bare name is tried, and the fallback
    // cannot be built.
    QTest::newRow("path unknown") << QByteArray() << baked << QByteArrayList { "Tirolla Libs" }
                                  << true << QByteArray()
                                  << QByteArrayList { "folder ", "folder Tirolla Libs", "load" };
    QTest::newRow("path unknown, not found")
        << QByteArray() << baked << QByteArrayList {} << true
        << QByteArray(launcher::Message::FrameworkMissing)
        << QByteArrayList { "folder ", "folder Tirolla Libs", "load" };

    // Buffer limits: folder plus name must fit 259 units and the terminator.
    const QByteArray fits = executableOfLength(259 - 12 + 7); // folder is 259 - 12 long
    // Cutting the 7 bytes of "Tirolla" off the 254-byte path leaves 247, and the 12 of "Tirolla
    // Libs" bring it to exactly 259.
    const QByteArray fitsFolder = fits.left(fits.size() - 7) + "Tirolla Libs";
    QTest::newRow("combined path fits exactly")
        << fits << baked << QByteArrayList { fitsFolder } << true << QByteArray()
        << QByteArrayList { "folder ", "folder " + fitsFolder, "load" };
    // Here the path has 255 bytes and its folder 248. With "Tirolla Libs" that makes 260, one too
    // many, so the bare name is tried instead; with "Libs" it makes 252, so the fallback can still
    // be built.
    const QByteArray tooLong = executableOfLength(260 - 12 + 7);
    const QByteArray tooLongLibs = tooLong.left(tooLong.size() - 7) + "Libs";
    QTest::newRow("combined path one too long")
        << tooLong << baked << QByteArrayList { tooLongLibs } << true << QByteArray()
        << QByteArrayList { "folder ", "folder Tirolla Libs", "load", "folder " + tooLongLibs,
               "load" };
    // 260 bytes leave no room for the terminator, so executablePath() returns 0 and the search
    // runs as in the "path unknown" rows.
    QTest::newRow("executable path does not fit")
        << executableOfLength(260) << baked << QByteArrayList {} << true
        << QByteArray(launcher::Message::FrameworkMissing)
        << QByteArrayList { "folder ", "folder Tirolla Libs", "load" };
    // A damaged resource without a terminator: its name is cut at the buffer's
    // end, fits nowhere and is not searched.
    QTest::newRow("name without terminator")
        << exe << QByteArray(launcher::BakedBytes, 'x') << QByteArrayList { "/opt/Tirolla/Libs" }
        << true << QByteArray() << QByteArrayList { "folder ", "folder /opt/Tirolla/Libs", "load" };
}

void LauncherCoreTest::loadFramework()
{
    QFETCH(QByteArray, executable);
    QFETCH(QByteArray, baked);
    QFETCH(QByteArrayList, libraryIn);
    QFETCH(bool, hasEntry);
    QFETCH(QByteArray, message);
    QFETCH(QByteArrayList, log);

    FakeSystem system;
    system.executable = executable;
    system.baked = baked;
    system.foldersWithLibrary = QSet<QByteArray>(libraryIn.begin(), libraryIn.end());
    system.hasEntry = hasEntry;
    launcher::Framework framework;
    const char *failure = nullptr;
    const bool loaded = launcher::LoadFramework(system, framework, failure);

    // Compared before the result, because the log shows the order of folders and loads, including
    // the tries that failed.
    QCOMPARE(system.log, log);
    QCOMPARE(loaded, message.isEmpty());
    if (loaded) {
        QCOMPARE(framework.library, static_cast<void *>(&system.library));
        QVERIFY(framework.entry == &FakeSystem::mainExport);
    } else {
        QCOMPARE(QByteArray(failure), message);
    }
}

void LauncherCoreTest::launchHandsOverUnchanged()
{
    FakeSystem system;
    system.foldersWithLibrary = { "/opt/Tirolla/Tirolla Libs" };
    // Just its address is used, as a non-null pointer that can be recognised when it arrives.
    int instance = 0;
    char commandLine[] = "-platform offscreen \"a b\"";
    QCOMPARE(launcher::Launch(system, &instance, nullptr, commandLine, 10), 4711);
    QCOMPARE(FakeSystem::received.instance, static_cast<void *>(&instance));
    QCOMPARE(FakeSystem::received.previous, nullptr);
    QCOMPARE(FakeSystem::received.commandLine, commandLine);
    QCOMPARE(FakeSystem::received.show, 10);
    QCOMPARE(FakeSystem::received.module, static_cast<void *>(&system.library));
}

void LauncherCoreTest::launchReportsFailure()
{
    struct Case
    {
        const char *name;
        bool hasBaked;
        bool bakedLoads;
        const char *message;
    };
    // Each case breaks a single step: "missing" leaves bakedLoads true, so its message can come
    // from findBaked() alone.
    for (const Case &c : { Case { "missing", false, true, launcher::Message::BakedMissing },
             Case { "unloadable", true, false, launcher::Message::BakedUnloadable } }) {
        FakeSystem system;
        system.hasBaked = c.hasBaked;
        system.bakedLoads = c.bakedLoads;
        char commandLine[] = "";
        QCOMPARE(launcher::Launch(system, nullptr, nullptr, commandLine, 10), 1);
        // Nothing is searched before the folder name is known.
        QCOMPARE(system.log, QByteArrayList { QByteArray("error ") + c.message });
    }
}

QTEST_GUILESS_MAIN(LauncherCoreTest)
#include "tst_launchercore.moc"
