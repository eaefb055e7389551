// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs keep their designed arrangement, but no caption may be cut off,
// in English or German: controls and windows grow where a text needs it.
#include "Checks.h"
#include "TestSeams.h"
#include "core/Translations.h"
#include "dialogs/About.h"
#include "dialogs/DesignLayout.h"
#include "dialogs/VoreinMenue.h"
#include "dialogs/Waehle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <memory>

using Language = QLocale::Language;

namespace {
// Any name other than the first two gives the About window, so a misspelt name in a data row would
// quietly test About. A further dialog needs its own branch before the last return.
std::unique_ptr<QDialog> makeDialog(const QString &name)
{
    if (name == QLatin1String("Waehle"))
        return std::make_unique<Waehle>();
    if (name == QLatin1String("VoreinMenue"))
        return std::make_unique<VoreinMenue>();
    return std::make_unique<About>();
}

QString describe(const QWidget *widget)
{
    QString text;
    // The temporary QDebug writes into the string and is finished at the end of this statement, so
    // the text is complete when returned.
    QDebug(&text).noquote() << widget->objectName() << widget->geometry();
    return text;
}

// Every text control at least as large as its text needs, inside its
// parent, and clear of its visible siblings.
void checkFit(QWidget &dialog)
{
    // Holds the controls already accepted. Comparing each new one with these covers every pair
    // once.
    QList<QWidget *> checked;
    for (QWidget *widget : dialog.findChildren<QWidget *>()) {
        // Skips controls on tabs not in front, Qt's unnamed inner widgets, and tab widgets with
        // their direct children, whose geometry is not part of the design.
        if (!widget->isVisible() || widget->objectName().isEmpty()
            || qobject_cast<QTabWidget *>(widget)
            || qobject_cast<QTabWidget *>(widget->parentWidget()))
            continue;
        // Buttons, labels and line edits are checked at any depth, other widgets only if they sit
        // directly in the dialog.
        if (!qobject_cast<QAbstractButton *>(widget) && !qobject_cast<QLabel *>(widget)
            && !qobject_cast<QLineEdit *>(widget) && widget->parentWidget() != &dialog)
            continue;
        const QSize need = DesignLayout::textNeed(widget, widget->geometry());
        // A failure leaves this function only, not the test that called it, so callers need
        // CHECK_CALL.
        QVERIFY2(widget->width() >= need.width() && widget->height() >= need.height(),
            qPrintable(describe(widget) + QStringLiteral(" needs ") + QString::number(need.width())
                + QLatin1Char('x') + QString::number(need.height())));
        QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()),
            qPrintable(describe(widget)));
        for (QWidget *other : std::as_const(checked)) {
            // Geometry is relative to the parent, so rectangles under different parents cannot be
            // compared.
            if (other->parentWidget() == widget->parentWidget())
                QVERIFY2(!other->geometry().intersects(widget->geometry()),
                    qPrintable(describe(widget) + QStringLiteral(" overlaps ") + describe(other)));
        }
        checked.append(widget);
    }
}
} // namespace

// Looks at the layout from three sides: finished dialogs must show their texts whole in both
// languages, the untranslated dialogs must match the design exactly, and DesignLayout::place is
// tried on loose labels whose new positions can be computed by hand.
class DialogFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsFit_data();
    void captionsFit();
    void englishKeepsTheDesign_data();
    void englishKeepsTheDesign();
    void growingKeepsTheDesignedGaps();
};

void DialogFitTest::captionsFit_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("pointSize"); // 0: the desktop's
    for (const char *dialog : { "Waehle", "VoreinMenue", "About" }) {
        QTest::addRow("%s en", dialog) << dialog << QLocale::English << 0;
        QTest::addRow("%s de", dialog) << dialog << QLocale::German << 0;
        // German with a large font is the hardest case, as both the wording and the letters demand
        // more room than designed.
        QTest::addRow("%s de, large font", dialog) << dialog << QLocale::German << 16;
    }
}

void DialogFitTest::captionsFit()
{
    QFETCH(QString, dialog);
    QFETCH(Language, language);
    QFETCH(int, pointSize);
    TestEnvironment env;
    // Language and font are both set before the dialog is built, so that its layout is worked out
    // with them.
    installTranslations(QLocale(language));
    const QFont desktopFont = QApplication::font();
    if (pointSize) {
        QFont large = desktopFont;
        large.setPointSize(pointSize);
        QApplication::setFont(large);
    }
    // The font belongs to the whole application. The guard puts it back even when a failed check
    // returns early, and as it is declared before the dialog, the dialog is destroyed first.
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    std::unique_ptr<QDialog> window = makeDialog(dialog);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *tabs = window->findChild<QTabWidget *>();
    // A dialog without tabs gets one pass. With tabs, each page has to come to the front, because
    // checkFit passes over hidden controls.
    for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
        if (tabs)
            tabs->setCurrentIndex(tab);
        CHECK_CALL(checkFit(*window));
    }
}

void DialogFitTest::englishKeepsTheDesign_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("position");
    // One control per dialog stands for the arrangement, together with the window size.
    QTest::newRow("choose game") << "Waehle" << QSize(274, 284) << "Spielset" << QPoint(29, 203);
    QTest::newRow("preferences") << "VoreinMenue" << QSize(420, 329) << "Dateien(2)"
                                 << QPoint(11, 156);
    QTest::newRow("about") << "About" << QSize(554, 270) << "StaticText3" << QPoint(219, 184);
}

// Where the texts fit, the design holds to the pixel.
void DialogFitTest::englishKeepsTheDesign()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, size);
    QFETCH(QString, control);
    QFETCH(QPoint, position);
    TestEnvironment env;
    std::unique_ptr<QDialog> window = makeDialog(dialog);
    // The size is compared without showing the window, so it must be right after construction.
    QCOMPARE(window->size(), size);
    QCOMPARE(window->findChild<QWidget *>(control)->pos(), position);
}

void DialogFitTest::growingKeepsTheDesignedGaps()
{
    QWidget parent;
    auto *wide = new QLabel(QStringLiteral("A caption much longer than its design width"), &parent);
    auto *beside = new QLabel(QStringLiteral("x"), &parent);
    auto *lower = new QLabel(QStringLiteral("y"), &parent);
    auto *below = new QLabel(QStringLiteral("z"), &parent);
    auto *tall = new QLabel(QStringLiteral("a\nb\nc"), &parent);
    auto *underTall = new QLabel(QStringLiteral("w"), &parent);
    // Text sizes depend on the font, so the expected positions are computed from these two values,
    // not written as fixed numbers.
    const int textWidth = wide->sizeHint().width();
    const int growth = tall->sizeHint().height() - 20;
    // If the texts fitted their design rectangles of 40 by 20, nothing would grow and the checks
    // below would prove nothing.
    QVERIFY(textWidth > 40 && growth > 0);
    // The first label spans x 10 to 50 by design, 10 short of its neighbour at 60. The last two
    // labels stand far enough right to stay clear of the widened row.
    const QPoint extent = DesignLayout::place({
        { wide, QRect(10, 10, 40, 20) },
        { beside, QRect(60, 10, 30, 20) },
        // Beside the grown one for part of its height only: pushed all the same.
        { lower, QRect(60, 25, 30, 20) },
        { below, QRect(10, 30, 30, 20) },
        { tall, QRect(200 + textWidth, 60, 30, 20) },
        { underTall, QRect(200 + textWidth, 90, 30, 20) },
    });
    QCOMPARE(wide->geometry(), QRect(10, 10, textWidth, 20));
    // The gap of 10 is kept: with a text 250 wide the first label ends at 260 and its neighbour
    // starts at 270.
    QCOMPARE(beside->pos(), QPoint(textWidth + 20, 10));
    QCOMPARE(lower->pos(), QPoint(textWidth + 20, 25));
    // Touching rows keep touching; a taller control keeps its gap of 10.
    QCOMPARE(below->pos(), QPoint(10, 30));
    // The tall label ends at 80 by design, 10 above this one. It grows downwards, so this one
    // moves by exactly the growth.
    QCOMPARE(underTall->pos(), QPoint(200 + textWidth, 90 + growth));
    // Right and bottom edge of the outermost label: 200 + 30 across and 90 + 20 down, plus what
    // the texts added.
    QCOMPARE(extent, QPoint(230 + textWidth, 110 + growth));
}

QTEST_MAIN(DialogFitTest)
#include "tst_dialogfit.moc"
