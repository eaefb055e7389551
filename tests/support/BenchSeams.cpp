// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSeams.h"

// Hands out pointers to its own members, so the destructor sets the seams to null before those
// members go.
BenchSeams::BenchSeams(const QString &appFolder)
    : m_folders(appFolder, m_prefs.path())
{
    Seams::setFolders(&m_folders);
    Seams::setRandom(&m_random);
    Seams::setMessages(&m_messages);
}

BenchSeams::~BenchSeams()
{
    Seams::setFolders(nullptr);
    Seams::setRandom(nullptr);
    Seams::setMessages(nullptr);
}
