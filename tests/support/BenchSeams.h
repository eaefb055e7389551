// SPDX-License-Identifier: GPL-3.0-or-later
// The seams of a benchmark's child run.
#pragma once

#include "TestSeams.h"

#include <QTemporaryDir>

// Installs what a child run plays with: the application folder holding
// "Set 1", preferences in a temporary folder, a seeded random source and
// messages that end the run; takes them out when it goes.
class BenchSeams
{
public:
    explicit BenchSeams(const QString &appFolder);
    ~BenchSeams();
    BenchSeams(const BenchSeams &) = delete;
    BenchSeams &operator=(const BenchSeams &) = delete;

private:
    QTemporaryDir m_prefs;
    PathFolders m_folders;
    SeededRandom m_random { 20240608u };
    FailingMessages m_messages;
};
