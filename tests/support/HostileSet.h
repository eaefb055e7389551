// SPDX-License-Identifier: GPL-3.0-or-later
// A game set that a grown-up filled with whatever came to hand: files named
// like pictures that are none, a picture header claiming 30000 × 30000, a
// folder and links where files should be, odd names, an MP3 that is text,
// and more pictures than a set can hold. Made in a temporary folder.
#pragma once

#include <QList>
#include <QString>

class QDir;

struct HostileItem
{
    QString name;
    // Whether it is a picture the games can show.
    bool shows = false;
};

// Fills the folder; `bulk` adds 300 small pictures "zz Bild 000.png" ... on top.
// Returns the items named like pictures, in no particular order.
QList<HostileItem> makeHostileSet(const QDir &set, bool bulk);

inline constexpr int BulkPictures = 300;
