// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file when things go wrong around it: a writer killed at any
// moment, a read-only application folder, a preferences folder that cannot
// be made.
#include "Files.h"
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Shared.h"
#include "shell/App.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString IniName = QStringLiteral("Tirolla.ini");
constexpr uid_t Nobody = 65534;

// How many kills the soak makes; TIROLLA_PREFS_KILLS asks for more.
int killCount()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("TIROLLA_PREFS_KILLS", &ok);
    return ok && wanted > 0 ? wanted : 100;
}
} // namespace

class PrefsFaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesOldOrNewFile();
    void readOnlyAppFolderKeepsOldFile();
    void uncreatablePreferencesFolder_data();
    void uncreatablePreferencesFolder();
};

// Should leave the file exactly as one whole write left it, wherever the
// writer dies.
void PrefsFaultsTest::killedWriterLeavesOldOrNewFile()
{
    TestEnvironment env;
    app application;
    const QByteArray variants[2] = { variantBytes(0), variantBytes(1) };
    QVERIFY(variants[0] != variants[1]);
    const QString prefsFolder = env.folders.preferencesFolder();
    QVERIFY(QDir().mkpath(prefsFolder));
    const QString path = QDir(prefsFolder).filePath(IniName);
    QVERIFY(writeFile(path, variants[0]));

    QRandomGenerator random(20261216);
    int seen[2] = {};
    const int kills = killCount();
    for (int i = 0; i < kills; ++i) {
        QProcess writer;
        writer.start(QStringLiteral(PREFS_WRITER),
            { QStringLiteral("loop"), env.folders.appFolder(), prefsFolder });
        QVERIFY2(writer.waitForReadyRead(10000), qPrintable(writer.errorString()));
        QTest::qSleep(int(random.bounded(8)));
        QThread::usleep(random.bounded(1000));
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        const QByteArray now = readFile(path);
        const int which = now == variants[0] ? 0 : now == variants[1] ? 1 : -1;
        QVERIFY2(which >= 0,
            qPrintable(QStringLiteral("kill %1 left %2 bytes: %3")
                           .arg(i)
                           .arg(now.size())
                           .arg(QString::fromLatin1(now.toHex()))));
        ++seen[which];
    }
    qInfo("%d kills: %d times the first file, %d times the second", kills, seen[0], seen[1]);
    // Both files came up, so the kills did land between writes of either.
    QVERIFY(seen[0] > 0 && seen[1] > 0);
    // Nothing but the file itself (and at most the leftovers of writes cut
    // short) is in the folder.
    for (const QString &name : QDir(prefsFolder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(name.startsWith(IniName), qPrintable(name));
}

// Should log the failed write, go on, and keep the old file where it was.
void PrefsFaultsTest::readOnlyAppFolderKeepsOldFile()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString appFolder = root.filePath(QStringLiteral("app"));
    const QString prefsFolder = root.filePath(QStringLiteral("prefs"));
    QVERIFY(QDir().mkpath(appFolder));
    const QString path = QDir(appFolder).filePath(IniName);
    const QByteArray old = [] {
        TestEnvironment env;
        app application;
        return variantBytes(1);
    }();
    QVERIFY(writeFile(path, old));

    // Root writes into read-only folders, so as root the writer runs as an
    // unprivileged user who owns the folder and the file.
    QString program = QStringLiteral(PREFS_WRITER);
    QStringList args { QStringLiteral("once"), appFolder, prefsFolder };
    if (geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP(
                "running as root without setpriv (util-linux): cannot run the writer unprivileged");
        QVERIFY(chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
        for (const QString &owned : { appFolder, path })
            QVERIFY(chown(QFile::encodeName(owned).constData(), Nobody, Nobody) == 0);
        args.prepend(program);
        args = QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
            QStringLiteral("--clear-groups") }
            + args;
        program = setpriv;
    }
    QVERIFY(QFile::setPermissions(appFolder,
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::ExeOther));

    QProcess writer;
    writer.start(program, args);
    QVERIFY(writer.waitForFinished(30000));
    const QString log = QString::fromLocal8Bit(writer.readAllStandardError());
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(writer.exitCode() == 0, qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("cannot write")), qPrintable(log));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(appFolder).entryList(QDir::Files | QDir::Hidden), QStringList { IniName });
    // Not moved elsewhere behind the user's back either.
    QVERIFY(!QFile::exists(QDir(prefsFolder).filePath(IniName)));
    QFile::setPermissions(appFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void PrefsFaultsTest::uncreatablePreferencesFolder_data()
{
    QTest::addColumn<QString>("blocker"); // the plain file, below the temporary folder
    QTest::addColumn<QString>("folder"); // the preferences folder, the same
    QTest::newRow("file in its place") << "config"
                                       << "config";
    QTest::newRow("file in a parent's place") << "home"
                                              << "home/.config/tirolla";
}

// Should log, keep the plain file as it was, and read the defaults next time.
void PrefsFaultsTest::uncreatablePreferencesFolder()
{
    QFETCH(QString, blocker);
    QFETCH(QString, folder);
    QTemporaryDir root;
    const QByteArray content("not a folder");
    QVERIFY(writeFile(root.filePath(blocker), content));
    TestEnvironment env;
    PathFolders folders(root.filePath(QStringLiteral("app")), root.filePath(folder));
    Seams::setFolders(&folders);
    app application;
    setVariant(1);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create")));
    application.SchreibePref();
    QCOMPARE(readFile(root.filePath(blocker)), content);
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { blocker });

    application.LesePref();
    QCOMPARE(PrefImAppOrdner, false);
    QCOMPARE(AktSpielart, SpielartRandom);
    Seams::setFolders(nullptr);
}

QTEST_GUILESS_MAIN(PrefsFaultsTest)
#include "tst_prefsfaults.moc"
