// SPDX-License-Identifier: GPL-3.0-or-later
// What the child process does: opens one game kind through the application
// object as the program does at start-up, plays it, and tells its peak
// memory.
#pragma once

#include <QString>

struct PlayOptions
{
    QString kind; // random, keypress, letter, pairs-small, pairs-big, counting; floor
    QString appFolder; // holds "Set 1"
    int events = 200;
    bool cache = true;
};

// The process's peak resident set so far, in KiB (VmHWM), or -1.
qint64 peakRssKiB();

// Runs in a QApplication; returns the process exit code.
int playGame(const PlayOptions &options);
