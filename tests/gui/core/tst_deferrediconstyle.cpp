// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"
#include "PictureFiles.h"
#include "core/DeferredIconStyle.h"
#include "pictures/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Checks that a style which puts off loading its icons keeps image plugins out of the process at
// start, yet hands out icons that look just like those of the style beneath it. Setup installs the
// style for the whole application. The plugin check has to run first, because a plugin loaded by
// any later test stays mapped and would make it fail. The other tests compare icons by size and
// pixels, also after their style is gone.
class DeferredIconStyleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First, while this process has loaded no image plugin yet.
    void menuBarAndPictureLoadNoImagePlugin();
    void iconIsTheStylesOwn_data();
    void iconIsTheStylesOwn();
    void iconOutlivesItsStyle();

private:
    QTemporaryDir m_dir;
};

namespace {

// The image format plugins this process has loaded, by file name.
QSet<QString> loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> plugins;
    static const QRegularExpression plugin(QStringLiteral("/imageformats/([^/\\s]+)$"));
    // Read in one go because files under /proc report a size of 0, so a loop that asks for the end
    // of the file would stop at once.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const auto match = plugin.match(QString::fromLocal8Bit(line));
        if (match.hasMatch())
            plugins.insert(match.captured(1));
    }
    return plugins;
}

// Asking for pixels is what forces a deferred icon to load. The size is in logical pixels, so a
// ratio of 2.0 asks for 32 × 32 real ones.
QImage drawn(const QIcon &icon, qreal dpr)
{
    return icon.pixmap(QSize(16, 16), dpr).toImage();
}

} // namespace

void DeferredIconStyleTest::initTestCase()
{
    // The application takes ownership of the style.
    QApplication::setStyle(new DeferredIconStyle);
}

void DeferredIconStyleTest::menuBarAndPictureLoadNoImagePlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mapped files from /proc");
#endif
    QMenuBar bar;
    bar.addMenu(QStringLiteral("Game"));
    bar.addMenu(QStringLiteral("Set"));
    bar.resize(400, 30);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Grabbing paints the bar for certain, so an icon loaded during painting would show up in the
    // check at the end.
    QVERIFY(!bar.grab().isNull());

    const QString png = QDir(m_dir.path()).filePath(QStringLiteral("owl.png"));
    writeFile(png, PictureFiles::pngByHand(QSize(300, 200), Qt::darkGreen));
    // Halving 300 × 200 gives exactly 150 × 100, so loading and scaling are both covered. Qt reads
    // PNG without a plugin, which is why this picture may be loaded here.
    const Picture pic = LoadPic(png, QSize(150, 100));
    QCOMPARE(pic.image.size(), QSize(150, 100));
    QCOMPARE(pic.image.pixelColor(75, 50), QColor(Qt::darkGreen));
    QCOMPARE(loadedImagePlugins(), QSet<QString>());
}

void DeferredIconStyleTest::iconIsTheStylesOwn_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("which");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("menu bar's extension") << QStyle::SP_ToolBarHorizontalExtensionButton << 1.0;
    QTest::newRow("menu bar's extension, high density")
        << QStyle::SP_ToolBarHorizontalExtensionButton << 2.0;
    QTest::newRow("tool bar's extension") << QStyle::SP_ToolBarVerticalExtensionButton << 1.0;
    QTest::newRow("other icons pass") << QStyle::SP_ArrowBack << 1.0;
}

void DeferredIconStyleTest::iconIsTheStylesOwn()
{
    QFETCH(QStyle::StandardPixmap, which);
    QFETCH(qreal, dpr);
    DeferredIconStyle style;
    // The reference comes from the base style directly, bypassing the deferral.
    const QIcon own = style.baseStyle()->standardIcon(which);
    const QIcon icon = style.standardIcon(which);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), own.availableSizes());
    QCOMPARE(icon.actualSize(QSize(64, 64)), own.actualSize(QSize(64, 64)));
    QCOMPARE(drawn(icon, dpr), drawn(own, dpr));
    QCOMPARE(drawn(icon, dpr).devicePixelRatio(), dpr);

    QImage painted(QSize(24, 24), QImage::Format_ARGB32_Premultiplied);
    QImage ownPainted = painted;
    painted.fill(Qt::transparent);
    // Both images need filling: a new QImage holds undefined pixels, and the fill also separates
    // the two copies that shared them.
    ownPainted.fill(Qt::transparent);
    // The temporary painter ends with the statement, so the image is finished before it is
    // compared.
    QPainter(&painted).drawPixmap(0, 0, icon.pixmap(24, 24));
    QPainter(&ownPainted).drawPixmap(0, 0, own.pixmap(24, 24));
    QCOMPARE(painted, ownPainted);
}

// A button keeps its icon after the style it came from is replaced.
void DeferredIconStyleTest::iconOutlivesItsStyle()
{
    auto style = std::make_unique<DeferredIconStyle>();
    const QIcon icon = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon copy = icon;
    // The icon has not been drawn yet, so its pixels must be obtained after the style is
    // destroyed. An icon that kept a pointer to that style would fail here.
    style.reset();
    const QIcon own
        = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    QCOMPARE(drawn(copy, 1.0), drawn(own, 1.0));
}

QTEST_MAIN(DeferredIconStyleTest)
#include "tst_deferrediconstyle.moc"
