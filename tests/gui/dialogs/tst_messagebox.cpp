// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own message boxes as the user sees them: a warning, and the
// carriage returns of the texts shown as line breaks, two of them as an
// empty line, also in the Windows style, where the text cannot be selected
// and is drawn without a text document. Set TIROLLA_SCREENSHOT_DIR to keep a
// picture of each box.
#include "TestSeams.h"
#include "core/Shared.h"
#include "dialogs/VoreinMenue.h"
#include "shell/App.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {
struct Seen
{
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool iconDrawn = false;
    QImage box;
    QImage text;
    int lineSpacing = 0;
};

// Answers the first message box that opens, noting what it showed.
class BoxWatcher : public QObject
{
public:
    Seen seen;

    BoxWatcher()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::look);
        m_timer.start();
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (seen.shown || !box || !box->isVisible())
            return;
        seen.shown = true;
        seen.icon = box->icon();
        const auto *iconLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        seen.iconDrawn = iconLabel && iconLabel->isVisible() && !iconLabel->pixmap().isNull();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.text = label->grab().toImage();
            seen.lineSpacing = label->fontMetrics().lineSpacing();
        }
        seen.box = box->grab().toImage();
        box->button(QMessageBox::Ok)->click();
    }

    QTimer m_timer;
};

// The heights of the blank stretches between the lines of text in a picture
// of a label.
QList<int> gapsBetweenLines(const QImage &text)
{
    const QColor background = text.pixelColor(0, 0);
    QList<int> gaps;
    int blank = -1; // rows since the last inked one; -1 before the first
    for (int y = 0; y < text.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < text.width() && !inked; ++x)
            inked = std::abs(text.pixelColor(x, y).lightness() - background.lightness()) > 80;
        if (inked) {
            if (blank > 0)
                gaps.append(blank);
            blank = 0;
        } else if (blank >= 0) {
            ++blank;
        }
    }
    return gaps;
}
} // namespace

class MessageBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void warningWithAnEmptyLine_data();
    void warningWithAnEmptyLine();
};

void MessageBoxTest::warningWithAnEmptyLine_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("when");
    for (const char *style : { "Fusion", "Windows" }) {
        QTest::addRow("%s: pairs game with fewer than 6 pictures", style) << style << "pairs";
        QTest::addRow("%s: set folder missing at the start", style) << style << "start";
        QTest::addRow("%s: set folder missing in the preferences", style) << style << "preferences";
    }
}

void MessageBoxTest::warningWithAnEmptyLine()
{
    QFETCH(QString, style);
    QFETCH(QString, when);
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(style));
    auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(styleBefore); });
    TestEnvironment env;
    Seams::setMessages(nullptr); // the real message box
    env.makeSet(1, { "Hund.png", "Katze.png", "Maus.png" });
    app application;
    application.SetInitialDaten();
    VoreinMenue preferences;

    BoxWatcher watcher;
    if (when == QLatin1String("pairs")) {
        AktSpielart = SpielartMemoryKlein;
        application.StarteSpiel();
    } else if (when == QLatin1String("start")) {
        AktSpielset = 4;
        application.StarteSpiel();
    } else {
        preferences.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preferences));
        preferences.findChild<QTabWidget *>()->setCurrentIndex(4);
    }
    QTRY_VERIFY(watcher.seen.shown);

    const Seen &seen = watcher.seen;
    if (const QString folder = qEnvironmentVariable("TIROLLA_SCREENSHOT_DIR"); !folder.isEmpty())
        seen.box.save(
            QDir(folder).filePath(style + QLatin1Char('-') + when + QStringLiteral(".png")));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QVERIFY(seen.iconDrawn);
    const QList<int> gaps = gapsBetweenLines(seen.text);
    QVERIFY2(gaps.size() >= 1, "the text is not on several lines");
    // Between the first line and the next one lies a whole empty line.
    QVERIFY2(gaps.first() >= seen.lineSpacing,
        qPrintable(QStringLiteral("gap of %1 pixels, line spacing %2")
                       .arg(gaps.first())
                       .arg(seen.lineSpacing)));
    QVERIFY(env.messages.texts.isEmpty());
}

QTEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
