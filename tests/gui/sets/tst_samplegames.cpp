// SPDX-License-Identifier: GPL-3.0-or-later
// Should give a working game for every kind with the default settings and
// the sample sets: the window opens without a message and shows pictures.
#include "PrefsFiles.h"
#include "TestSeams.h"
#include "core/Preferences.h"
#include "core/Shared.h"
#include "games/GameWindow.h"
#include "shell/App.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// Copies the plain files of one sample set into the application folder under the same name,
// without descending into subfolders. It stops with false at the first failed copy; QFile::copy
// also fails when the target exists. An empty or missing source gives false too, so a wrong sample
// path does not pass as an empty set.
bool copySampleSet(int number, const QString &appFolder)
{
    const QString name = QStringLiteral("Set %1").arg(number);
    const QDir source(QDir(QStringLiteral(TIROLLA_SAMPLE_SETS_DIR)).filePath(name));
    const QDir target(QDir(appFolder).filePath(name));
    if (!QDir().mkpath(target.path()))
        return false;
    const QStringList files = source.entryList(QDir::Files);
    for (const QString &file : files) {
        if (!QFile::copy(source.filePath(file), target.filePath(file)))
            return false;
    }
    return !files.isEmpty();
}

// Picks the flag list that belongs to the kind of game; both pairs games share one. The set number
// is the index itself, so set 1 is at [1]. An unknown kind counts as not usable.
bool usableByDefault(qint32 kind, qint32 set)
{
    switch (kind) {
    case SpielartRandom:
        return SetFuerRandomPlay[set];
    case SpielartKeypress:
        return SetFuerKeyPress[set];
    case SpielartLetter:
        return SetFuerLetter[set];
    case SpielartMemoryKlein:
    case SpielartMemoryGross:
        return SetFuerMemory[set];
    case SpielartNumbers:
        return SetFuerGuessNumber[set];
    }
    return false;
}

// Visits each pixel, and pixel() converts to QRgb, so the count does not depend on the image
// format.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

class SampleGamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsPictures_data();
    void showsPictures();
};

void SampleGamesTest::showsPictures_data()
{
    QTest::addColumn<qint32>("kind");
    QTest::addColumn<qint32>("set");
    QTest::newRow("random, figures") << qint32(SpielartRandom) << 1;
    QTest::newRow("random, animals") << qint32(SpielartRandom) << 2;
    QTest::newRow("keypress, animals") << qint32(SpielartKeypress) << 2;
    QTest::newRow("first letter, animals") << qint32(SpielartLetter) << 2;
    QTest::newRow("small pairs, figures") << qint32(SpielartMemoryKlein) << 1;
    QTest::newRow("big pairs, figures") << qint32(SpielartMemoryGross) << 1;
    QTest::newRow("big pairs, animals") << qint32(SpielartMemoryGross) << 2;
    QTest::newRow("numbers, figures") << qint32(SpielartNumbers) << 1;
    QTest::newRow("numbers, animals") << qint32(SpielartNumbers) << 2;
}

void SampleGamesTest::showsPictures()
{
    QFETCH(qint32, kind);
    QFETCH(qint32, set);
    TestEnvironment env;
    for (int n = 1; n <= 2; ++n)
        QVERIFY(copySampleSet(n, env.folders.appFolder()));
    // Sets 3 to 5 are filled by the test environment, as samples are copied for the first two
    // only.
    for (int n = 3; n <= 5; ++n)
        env.makeSet(n);
    // The folder has to exist before the settings file is written, and the file before Event_Open
    // reads it.
    QVERIFY(QDir().mkpath(env.folders.preferencesFolder()));
    // The start-up of a user whose settings are the defaults but for the
    // kind and the set chosen.
    QVERIFY(writePrefs(env.prefsFile(QStringLiteral("Tirolla.ini")), kind, set));

    app application;
    application.Event_Open();
    // Checks the row itself: its kind and set must go together under the default flags.
    QVERIFY(usableByDefault(kind, set));
    QCOMPARE(AktSpielart, kind);
    QVERIFY(AnzahlBild >= 24);
    GameWindow *window = application.currentGameWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY2(env.messages.texts.isEmpty(), qPrintable(env.messages.texts.join(u'\n')));

    // The pairs games show their pictures once a card is turned.
    if (kind == SpielartMemoryKlein || kind == SpielartMemoryGross) {
        const QList<GameCanvas *> cards = window->findChildren<GameCanvas *>();
        auto card = std::find_if(cards.cbegin(), cards.cend(),
            [](GameCanvas *c) { return c->isVisible() && c->isEnabled(); });
        QVERIFY(card != cards.cend());
        QTest::mouseClick(*card, Qt::LeftButton);
    }
    // A plain background, the card backs and the number buttons have few
    // colours; a drawn picture brings many.
    const QImage shot = window->clientArea()->grab().toImage();
    QVERIFY2(distinctColours(shot) > 300, qPrintable(QString::number(distinctColours(shot))));
}

QTEST_MAIN(SampleGamesTest)
#include "tst_samplegames.moc"
