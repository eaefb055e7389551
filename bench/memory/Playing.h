// SPDX-License-Identifier: GPL-3.0-or-later
// What the child process does: opens one game kind through the application
// object as the program does at start-up, plays it, and tells its peak
// memory.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

struct PlayOptions
{
    QString kind; // random, keypress, letter, pairs-small, pairs-big, counting; floor
    QString appFolder; // holds "Set 1"
    int events = 200;
    bool cache = true;
};

class app;
class QCoreApplication;
class GameWindow;

// The process's peak resident set so far, in KiB (VmHWM), or -1.
qint64 peakRssKiB();

// A benchmark runs each case in a child process of the same binary (its
// arguments begin with --play); only the child needs a GUI.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[]);
// The child's options: --play KIND, --app FOLDER, --no-cache.
QList<QCommandLineOption> childOptions();
// Runs the child on the offscreen platform with this screen configuration
// and a fresh configuration folder; its standard output, or nothing when it
// failed.
std::optional<QByteArray> runChild(const QString &screenConfig, const QStringList &arguments);
// A WxH option's size.
QSize sizeOption(const QCommandLineParser &args, const QString &name);

// Writes the offscreen platform's configuration of one screen of this size
// into folder; its path, or empty.
QString writeScreenConfig(const QString &folder, QSize screen);

// The game kind's number for its name (random, keypress, ...), or 0.
qint32 kindNumber(const QString &kind);

// Writes the preferences for this game kind on set 1 (sound output as
// given) and opens it through the application object as at start-up.
// False when no game window came.
bool openThroughApp(app &tirolla, qint32 kind, bool sound = true);

// The game window's full-screen command, as its menu gives it.
void toggleFullScreen(GameWindow *game);

// Runs in a QApplication; returns the process exit code.
int playGame(const PlayOptions &options);
