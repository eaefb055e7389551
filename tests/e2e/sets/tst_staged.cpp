// SPDX-License-Identifier: GPL-3.0-or-later
// Stages the build with `cmake --install` into a fresh prefix and checks what
// a user gets: the five set folders, the help in both languages, sample
// pictures that each have their spoken name, and desktop files that the
// desktop's own checkers accept.
#include "Processes.h"
#include "core/GameSets.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

QStringList filesOfType(const QString &folder, bool (*isType)(const QString &))
{
    QStringList names;
    for (const QFileInfo &item : GameSets::folderItems(folder)) {
        if (item.isFile() && isType(GameSets::fileTypeName(item.fileName())))
            names << item.completeBaseName();
    }
    return names;
}

bool hasPureWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && (pixel & 0xffffff) == 0xffffff)
                return true;
        }
    }
    return false;
}

// The value of a key in a desktop file's main group, as written.
QString desktopValue(const QString &file, const QString &key)
{
    QFile desktop(file);
    if (!desktop.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + QLatin1Char('=');
    for (const QString &line : QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

int drawnPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
}

// The bounding box of the pixels that are not fully transparent.
QRect drawnBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class StagedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fiveSetFolders();
    void helpInBothLanguages();
    void sampleSets_data();
    void sampleSets();
    void animalsFillTheirPictures();
    void animalsAnswerEveryLetter();
    void desktopFileIsValid();
    void desktopFileStartsTheLauncher();
    void iconsInEveryHicolorSize();
    void metainfoIsValid();

private:
    // A blank in the prefix, as in many users' folders, so the desktop
    // file's quoting is exercised too.
    QTemporaryDir m_temp;
    QString m_prefix;
    QString path(const QString &relative) const { return QDir(m_prefix).filePath(relative); }
};

void StagedTest::initTestCase()
{
    QVERIFY(m_temp.isValid());
    m_prefix = QDir(m_temp.path()).filePath(QStringLiteral("My Tirolla"));
    const QString failed = stageProduct(m_prefix);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void StagedTest::fiveSetFolders()
{
    for (int n = 1; n <= 5; ++n)
        QVERIFY2(QFileInfo(path(QStringLiteral("Set %1").arg(n))).isDir(),
            qPrintable(QString::number(n)));
    for (int n = 3; n <= 5; ++n)
        QVERIFY(QDir(path(QStringLiteral("Set %1").arg(n))).isEmpty());
}

// The German help beside the English one, which a German desktop falls back to.
void StagedTest::helpInBothLanguages()
{
    for (const QString &name : { QStringLiteral("Help.vv"), QStringLiteral("Hilfe.vv") })
        QVERIFY2(QFileInfo(path(name)).isFile(), qPrintable(name));
}

void StagedTest::sampleSets_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("longSide");
    // Both sets are drawn large enough to stay sharp full screen at 4K.
    QTest::newRow("figures") << "Set 1" << 2048;
    QTest::newRow("animals") << "Set 2" << 2048;
}

// Should hold enough pictures for the big pairs board, each one clean and
// with its spoken name, plus praise sounds that belong to no picture.
void StagedTest::sampleSets()
{
    QFETCH(QString, set);
    QFETCH(int, longSide);
    const QString folder = path(set);
    const QStringList pictures = filesOfType(folder, GameSets::isPictureType);
    const QStringList sounds = filesOfType(folder, GameSets::isSoundType);
    QVERIFY2(pictures.size() >= 24, qPrintable(QString::number(pictures.size())));
    QVERIFY(pictures.size() <= 255 && sounds.size() <= 255);

    for (const QString &name : pictures) {
        QVERIFY2(sounds.contains(name), qPrintable(name));
        QFile wav(QDir(folder).filePath(name + QStringLiteral(".wav")));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray head = wav.read(12);
        QVERIFY2(head.startsWith("RIFF") && head.endsWith("WAVE") && wav.size() > 4000,
            qPrintable(name));

        const QImage image(QDir(folder).filePath(name + QStringLiteral(".png")));
        QVERIFY2(std::max(image.width(), image.height()) == longSide, qPrintable(name));
        QVERIFY2(std::min(image.width(), image.height()) >= longSide / 3, qPrintable(name));
        QVERIFY2(drawnPixels(image) > image.width() * image.height() / 10, qPrintable(name));
        // The games leave pure white out: the pictures must not rely on it.
        QVERIFY2(!hasPureWhite(image), qPrintable(name));
    }
    const QSet<QString> pictureNames(pictures.cbegin(), pictures.cend());
    const QSet<QString> soundNames(sounds.cbegin(), sounds.cend());
    QVERIFY2(soundNames.size() - pictureNames.size() >= 2, "a few praise sounds");
}

// Should fit each drawing to its picture: a margin all round, the same on
// both sides of the long side, so no animal looks small or touches the edge.
void StagedTest::animalsFillTheirPictures()
{
    const QDir folder(path(QStringLiteral("Set 2")));
    const QStringList pictures = filesOfType(folder.path(), GameSets::isPictureType);
    QVERIFY(!pictures.isEmpty());
    for (const QString &name : pictures) {
        const QImage image(folder.filePath(name + QStringLiteral(".png")));
        const QRect box = drawnBox(image);
        const QMargins around(box.left(), box.top(), image.width() - 1 - box.right(),
            image.height() - 1 - box.bottom());
        const bool wide = image.width() >= image.height();
        const int first = wide ? around.left() : around.top();
        const int second = wide ? around.right() : around.bottom();
        const QString where = name
            + QStringLiteral(": %1, %2, %3, %4")
                  .arg(around.left())
                  .arg(around.top())
                  .arg(around.right())
                  .arg(around.bottom());
        QVERIFY2(std::min({ around.left(), around.top(), around.right(), around.bottom() }) >= 48,
            qPrintable(where));
        QVERIFY2(first <= 80 && second <= 80, qPrintable(where));
    }
}

// Every letter key brings an animal in the keypress game, and the letter game
// can ask for every letter.
void StagedTest::animalsAnswerEveryLetter()
{
    QSet<QChar> letters;
    for (const QString &name : filesOfType(path(QStringLiteral("Set 2")), GameSets::isPictureType))
        letters.insert(name.front().toUpper());
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        QVERIFY2(letters.contains(QChar(letter)), qPrintable(QString(QChar(letter))));
}

void StagedTest::desktopFileIsValid()
{
    const QString validator
        = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-utils is not installed (scripts/install-deps.sh)");
    const ProcessRun check = runProcess(
        validator, { path(QStringLiteral("share/applications/" TIROLLA_APP_ID ".desktop")) });
    // Hints are fine: the categories name both Education and Game on purpose.
    const bool complaint = check.output.contains(QStringLiteral("error:"))
        || check.output.contains(QStringLiteral("warning:"));
    QVERIFY2(check.exitCode == 0 && !complaint, qPrintable(check.output));
}

void StagedTest::desktopFileStartsTheLauncher()
{
    const QString desktop = path(QStringLiteral("share/applications/" TIROLLA_APP_ID ".desktop"));
    const QString launcher = path(QStringLiteral(TIROLLA_LAUNCHER_NAME));
    QCOMPARE(desktopValue(desktop, QStringLiteral("Exec")),
        QLatin1Char('"') + launcher + QLatin1Char('"'));
    QVERIFY(QFileInfo(launcher).isExecutable());
    QCOMPARE(desktopValue(desktop, QStringLiteral("Icon")), QStringLiteral(TIROLLA_APP_ID));
}

void StagedTest::iconsInEveryHicolorSize()
{
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
        const QImage icon(path(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/" TIROLLA_APP_ID ".png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
    }
    QVERIFY(QFileInfo::exists(
        path(QStringLiteral("share/icons/hicolor/scalable/apps/" TIROLLA_APP_ID ".svg"))));
}

void StagedTest::metainfoIsValid()
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstream is not installed (scripts/install-deps.sh)");
    const ProcessRun check = runProcess(validator,
        { QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--explain"),
            path(QStringLiteral("share/metainfo/" TIROLLA_APP_ID ".metainfo.xml")) });
    QVERIFY2(check.exitCode == 0, qPrintable(check.output));
}

QTEST_GUILESS_MAIN(StagedTest)
#include "tst_staged.moc"
