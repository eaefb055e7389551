// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs on a private X server with openbox: what their windows tell the
// window manager about their title-bar buttons and resizing, and that the
// window manager's close request (openbox: Alt+F4) acts as Cancel.
#include "TestSeams.h"
#include "XDisplay.h"
#include "core/Shared.h"
#include "shell/App.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
enum : quint32 {
    HintsFunctions = 1,
    HintsDecorations = 2,
    FunctionResize = 2,
    FunctionMove = 4,
    FunctionMinimize = 8,
    FunctionMaximize = 16,
    FunctionClose = 32,
    DecorationResizeHandle = 4,
    DecorationTitle = 8,
    DecorationMenu = 16,
    DecorationMinimize = 32,
    DecorationMaximize = 64,
};

QString windowProperty(WId window, const char *name)
{
    const QString output = runProcess(QStringLiteral(TIROLLA_XPROP),
        { QStringLiteral("-id"), QString::number(window), QLatin1String(name) })
                               .output;
    const qsizetype value = output.indexOf(QLatin1Char('='));
    return value < 0 ? QString() : output.mid(value + 1).trimmed();
}

QList<quint32> motifHints(WId window)
{
    QList<quint32> values;
    for (const QString &value : windowProperty(window, "_MOTIF_WM_HINTS").split(QLatin1Char(',')))
        values.append(value.trimmed().toUInt(nullptr, 0));
    return values;
}

} // namespace

class WindowManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintsAndCloseRequest_data();
    void hintsAndCloseRequest();
};

void WindowManagerTest::hintsAndCloseRequest_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("close");
    QTest::newRow("Choose game") << "Waehle" << false << false;
    QTest::newRow("Preferences") << "VoreinMenue" << true << true;
    QTest::newRow("About") << "About" << false << false;
}

// Should ask for a title bar that moves the dialog, with just the buttons
// its design has, and no resizing; a close request cancels the dialog.
void WindowManagerTest::hintsAndCloseRequest()
{
    QFETCH(QString, dialog);
    QFETCH(bool, minimize);
    QFETCH(bool, close);
    TestEnvironment env;
    env.makeSet(1);
    env.makeSet(2);
    app application;
    application.Event_Open();
    QVERIFY(application.currentGameWindow());

    QList<quint32> hints;
    QString actions;
    bool opened = false;
    bool closedByRequest = false;
    // Looks until the dialog is up rather than once: a single look could
    // come before it is, and then nothing was checked.
    QTimer look;
    look.setInterval(50);
    QDeadlineTimer opening(20000);
    connect(&look, &QTimer::timeout, this, [&] {
        QPointer<QWidget> shown = QApplication::activeModalWidget();
        const bool ours = shown && shown->objectName() == dialog;
        if (!ours && !opening.hasExpired())
            return;
        look.stop();
        if (!ours)
            return;
        opened = true;
        // Changes that Cancel must drop.
        if (auto *radio = shown->findChild<QRadioButton *>(QStringLiteral("NumberRadio")))
            radio->click();
        if (auto *box = shown->findChild<QCheckBox *>(QStringLiteral("AutoPlay")))
            box->setChecked(false);

        // Managed once openbox has said what the window may do.
        const WId window = shown->winId();
        QDeadlineTimer managed(20000);
        while (actions.isEmpty() && !managed.hasExpired()) {
            QTest::qWait(50);
            actions = windowProperty(window, "_NET_WM_ALLOWED_ACTIONS");
        }
        hints = motifHints(window);

        runProcess(QStringLiteral(TIROLLA_XDOTOOL),
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                QString::number(window) });
        runProcess(
            QStringLiteral(TIROLLA_XDOTOOL), { QStringLiteral("key"), QStringLiteral("alt+F4") });
        QDeadlineTimer closing(20000);
        while (shown && shown->isVisible() && !closing.hasExpired())
            QTest::qWait(50);
        closedByRequest = !shown || !shown->isVisible();
        if (!closedByRequest)
            shown->close(); // so that the test goes on
    });
    look.start();
    if (dialog == QLatin1String("Waehle"))
        application._AblageSpielwechseln_Action();
    else if (dialog == QLatin1String("VoreinMenue"))
        application._AblageVoreinstellungen_Action();
    else
        application._AppleAbout_Action();

    QVERIFY2(opened, "the dialog did not open");
    QVERIFY2(!actions.isEmpty(), "openbox did not manage the dialog within 20 s");
    QCOMPARE(hints.size(), 5);
    QCOMPARE(
        hints[0] & (HintsFunctions | HintsDecorations), quint32(HintsFunctions | HintsDecorations));
    const quint32 functions = hints[1];
    const quint32 decorations = hints[2];
    QVERIFY(functions & FunctionMove);
    QVERIFY(decorations & DecorationTitle);
    QVERIFY(!(functions & (FunctionResize | FunctionMaximize)));
    QVERIFY(!(decorations & (DecorationResizeHandle | DecorationMaximize)));
    QCOMPARE(bool(functions & FunctionMinimize), minimize);
    QCOMPARE(bool(decorations & DecorationMinimize), minimize);
    QCOMPARE(bool(functions & FunctionClose), close);
    QCOMPARE(bool(decorations & DecorationMenu), close);
    // What openbox made of them.
    QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_MOVE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")), qPrintable(actions));

    // openbox offers a close request to every window that accepts one.
    QVERIFY(closedByRequest);
    QCOMPARE(AktSpielart, SpielartRandom);
    QCOMPARE(PrefAutoPlay, true);
    QVERIFY(!QFile::exists(env.prefsFile(QStringLiteral("Tirolla.ini"))));
    QVERIFY(application.currentGameWindow());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

int main(int argc, char **argv)
{
    XDisplay display;
    const QString failed = display.start();
    if (!failed.isEmpty()) {
        qWarning("%s", qPrintable(failed));
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager.moc"
