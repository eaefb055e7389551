// SPDX-License-Identifier: GPL-3.0-or-later
// The game-set folders "Set 1" to "Set 5" next to the program and the file
// types that make an item a picture or a sound.
#pragma once

#include <QFileInfoList>
#include <QString>

namespace GameSets {
// The folder of set n, in the application's folder.
QString folderPath(int setNumber);

// The name of the declared file type of a file name ("Picture (PNG)"), or
// empty. Extensions are compared without regard to case.
QString fileTypeName(const QString &fileName);
bool isPictureType(const QString &typeName);
bool isSoundType(const QString &typeName);

// The files directly inside a folder, by name ignoring case, so that every
// file system gives the same order.
QFileInfoList folderItems(const QString &folder);

// Fills the picture and sound lists from the folder of the current set.
// Without a set says so and leaves the lists; without its folder says so,
// empties them, asks the program to quit and gives false.
bool scanCurrentSet();
} // namespace GameSets
