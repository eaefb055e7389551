// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSeams.h"
#include "core/Menu.h"
#include "core/Translations.h"
#include "dialogs/About.h"
#include "shell/App.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {
// The label must exist under this object name: the result of the search is dereferenced unchecked.
QString label(QWidget &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

// Gives null if the dialog has no such canvas, and the callers dereference it directly.
BackdropCanvas *canvas(QWidget &dialog, const char *name)
{
    return dialog.findChild<BackdropCanvas *>(QLatin1String(name));
}

// A translation of the version line that has no placeholder.
class VersionWithoutPlaceholder : public QTranslator
{
public:
    // No translation file is loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
    // A null string tells Qt that there is no translation here, so the other texts of the dialog
    // come out as usual.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(sourceText, "Resourcen.VersionsAusgabe") == 0 ? QStringLiteral("Ausgabe W")
                                                                     : QString();
    }
};
} // namespace

// Tests the window in three stages: the text and picture functions on their own, then an About
// built directly and read through its object names, and last the menu command with its modal loop.
// In that last stage a zero timer has to be queued before the command, because the command returns
// only after the window has closed.
class AboutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionText_data();
    void versionText();
    void withVersion_data();
    void withVersion();
    void texts();
    void germanTexts();
    void translationWithoutPlaceholderStaysUnchanged();
    void picturesAreLoadedOnceAndKept();
    void whiteIsTransparent();
    void missingPictureGivesNothing();
    void okAndEscapeClose_data();
    void okAndEscapeClose();
    void okBringsTheMenuItemsUpToDate();
    void menuCommandRunsTheWindowModally();
};

void AboutTest::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("text");
    // Only a patch number of 0 is dropped: 3, 6, 0 gives 3.6, while 4, 0, 0 keeps its minor 0 and
    // gives 4.0.
    QTest::newRow("no patch: two parts") << 3 << 6 << 0 << "3.6";
    QTest::newRow("patch") << 3 << 6 << 2 << "3.6.2";
    QTest::newRow("minor 0 stays") << 4 << 0 << 0 << "4.0";
    QTest::newRow("several digits") << 10 << 12 << 31 << "10.12.31";
}

void AboutTest::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, text);
    // The leading colons are needed: inside the class the plain name means the test method, which
    // hides the function under test.
    QCOMPARE(::versionText(major, minor, patch), text);
}

void AboutTest::withVersion_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("default") << "Version ^0 W"
                             << "Version 3.6 W";
    // One replacement only: the second ^0 has to survive as plain text.
    QTest::newRow("only the first") << "^0 und ^0"
                                    << "3.6 und ^0";
    QTest::newRow("no placeholder") << "Version W"
                                    << "Version W";
}

void AboutTest::withVersion()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(::withVersion(label, QStringLiteral("3.6")), text);
}

void AboutTest::texts()
{
    TestEnvironment env;
    About about;
    QCOMPARE(about.windowTitle(), QStringLiteral("Über..."));
    QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
    // This release is 3.6.0.
    QCOMPARE(label(about, "Version"), QStringLiteral("Version 3.6 W"));
    QCOMPARE(label(about, "StaticText2"), QStringLiteral("E-Mail: ") + makerMailAddress());
    QVERIFY(makerMailAddress().contains(QLatin1Char('@')));
    QCOMPARE(label(about, "StaticText3"),
        QStringLiteral("My special gratitude is for Veltram for the lovely animal pictures."));
    auto *ok = about.findChild<QPushButton *>(QStringLiteral("OK"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(canvas(about, "Canvas1")->size(), QSize(201, 216));
    QCOMPARE(canvas(about, "Canvas2")->size(), QSize(320, 70));
    QCOMPARE(canvas(about, "Canvas1")->pos(), QPoint(6, 28));
    QCOMPARE(canvas(about, "Canvas2")->pos(), QPoint(219, 21));
}

void AboutTest::germanTexts()
{
    TestEnvironment env;
    // Has to come before the dialog is built, since the captions are fetched during construction.
    installTranslations(QLocale(QLocale::German, QLocale::Germany));
    About about;
    QCOMPARE(label(about, "Version"), QStringLiteral("Version 3.6 W"));
    QCOMPARE(label(about, "StaticText3"),
        QStringLiteral("Mein besonderer Dank gilt Veltram für die schönen Tierbilder."));
    // The title is the same in both languages, unlike the thanks above.
    QCOMPARE(about.windowTitle(), QStringLiteral("Über..."));
}

void AboutTest::translationWithoutPlaceholderStaysUnchanged()
{
    TestEnvironment env;
    VersionWithoutPlaceholder translation;
    QCoreApplication::installTranslator(&translation);
    About about;
    // Removed while the dialog is still open to reading: the label below must keep the text it got
    // during construction.
    QCoreApplication::removeTranslator(&translation);
    QCOMPARE(label(about, "Version"), QStringLiteral("Ausgabe W"));
}

void AboutTest::picturesAreLoadedOnceAndKept()
{
    TestEnvironment env;
    // Two dialogs live at the same time, so their canvases can be compared for sharing one
    // picture.
    About first;
    About second;
    for (const char *name : { "Canvas1", "Canvas2" }) {
        const QImage *picture = canvas(first, name)->backdrop();
        QVERIFY(picture);
        // Picture and canvas have the same size, so the picture fills its canvas exactly.
        QCOMPARE(picture->size(), canvas(first, name)->size());
        // The same picture object, not a second load of the same file.
        QCOMPARE(canvas(second, name)->backdrop(), picture);
        QCOMPARE(canvas(second, name)->backdrop()->cacheKey(), picture->cacheKey());
    }
}

void AboutTest::whiteIsTransparent()
{
    // Three pixels in a format without alpha: pure white, white with red one step lower, and a
    // clearly different colour.
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 0, qRgb(254, 255, 255));
    picture.setPixel(2, 0, qRgb(200, 40, 10));
    const QImage result = withWhiteTransparent(picture);
    // Only the alpha is checked, which leaves open what colour a transparent pixel keeps.
    QCOMPARE(qAlpha(result.pixel(0, 0)), 0);
    // qRgb gives alpha 255, so this also proves that near-white stays opaque. Only exactly 255,
    // 255, 255 may vanish.
    QCOMPARE(result.pixel(1, 0), qRgb(254, 255, 255));
    QCOMPARE(result.pixel(2, 0), qRgb(200, 40, 10));
    // Checks that the white treatment is applied to a picture fetched by file name too, not just
    // to one passed in.
    QVERIFY(keptPicture(QStringLiteral("AboutBild.png"))->hasAlphaChannel());
}

void AboutTest::missingPictureGivesNothing()
{
    QCOMPARE(keptPicture(QStringLiteral("NotThere.png")), nullptr);
    // Asked a second time because results are kept: a repeated miss must give null just like the
    // first.
    QCOMPARE(keptPicture(QStringLiteral("NotThere.png")), nullptr);
}

void AboutTest::okAndEscapeClose_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
}

void AboutTest::okAndEscapeClose()
{
    QFETCH(bool, escape);
    TestEnvironment env;
    About about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    if (escape)
        QTest::keyClick(&about, Qt::Key_Escape);
    else
        about.findChild<QPushButton *>(QStringLiteral("OK"))->click();
    QVERIFY(!about.isVisible());
    // Escape counts as OK here, whereas a plain QDialog would report Rejected for it.
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void AboutTest::okBringsTheMenuItemsUpToDate()
{
    TestEnvironment env;
    app application;
    application.HelpAvailable = true;
    QWidget window;
    auto *menu = new Menu(&window);
    // Disabled although help is available, so the final check can pass only if closing the window
    // refreshes the item.
    menu->item(QStringLiteral("TirollaHelp"))->setEnabled(false);
    // Queued before the blocking call below; it fires inside the modal loop, when the About window
    // is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto *about = qobject_cast<About *>(QApplication::activeModalWidget()))
            about->OK_Action();
    });
    application._AppleAbout_Action();
    QVERIFY(menu->item(QStringLiteral("TirollaHelp"))->isEnabled());
}

void AboutTest::menuCommandRunsTheWindowModally()
{
    TestEnvironment env;
    app application;
    QString version;
    QTimer::singleShot(0, this, [&] {
        auto *about = qobject_cast<About *>(QApplication::activeModalWidget());
        if (!about)
            return; // and `version` stays empty
        version = label(*about, "Version");
        // Return reaches the default button, OK. Without it the command would not return.
        QTest::keyClick(about, Qt::Key_Return);
    });
    application._AppleAbout_Action();
    QCOMPARE(version, QStringLiteral("Version 3.6 W"));
    // The command has returned, so no modal window may be left behind.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
