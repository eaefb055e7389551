// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Launcher.h"

#include <cstring>

namespace launcher {

std::size_t pathLength(const PathChar *text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

std::size_t folderEnd(const PathChar *path, std::size_t length)
{
    for (std::size_t i = length; i > 0; --i) {
        if (path[i - 1] == Separator)
            return i;
    }
    return length;
}

bool putPath(PathChar *buffer, std::size_t units, std::size_t at, const PathChar *text)
{
    const std::size_t length = pathLength(text);
    if (at >= units || length >= units - at)
        return false;
    std::memcpy(buffer + at, text, (length + 1) * sizeof(PathChar));
    return true;
}

namespace {

// The executable's folder followed by `name`. False when the executable's path
// is unknown or the combined path does not fit the buffer.
bool besideExecutable(System &system, PathChar (&buffer)[PathUnits], const PathChar *name)
{
    const std::size_t length = system.executablePath(buffer, PathUnits);
    if (length == 0 || length >= PathUnits)
        return false;
    return putPath(buffer, PathUnits, folderEnd(buffer, length), name);
}

void *loadFrom(System &system, const PathChar *folder)
{
    system.setLibraryFolder(folder);
    return system.loadLibrary();
}

} // namespace

bool LoadFramework(System &system, Framework &framework, const char *&message)
{
    const void *found = system.findBaked();
    if (!found) {
        message = Message::BakedMissing;
        return false;
    }
    const void *data = system.loadBaked(found);
    if (!data) {
        message = Message::BakedUnloadable;
        return false;
    }
    // The name ends at its terminator; the last unit is forced to one so a
    // damaged resource cannot run the string past the buffer.
    PathChar baked[BakedUnits] = {};
    const std::size_t size = system.bakedSize(found);
    std::memcpy(baked, data, size < BakedBytes ? size : BakedBytes);
    baked[BakedUnits - 1] = 0;

    // Without the executable's path the folder name alone is used, relative to
    // the current folder. A name too long even for that is not searched.
    PathChar first[PathUnits];
    const bool haveFirst
        = besideExecutable(system, first, baked) || putPath(first, PathUnits, 0, baked);

    // The empty folder first drops the current folder from the search order.
    system.setLibraryFolder(LAUNCHER_PATH(""));
    void *library = haveFirst ? loadFrom(system, first) : nullptr;
    if (!library) {
        PathChar second[PathUnits];
        if (besideExecutable(system, second, FallbackFolder))
            library = loadFrom(system, second);
    }
    if (!library) {
        message = Message::FrameworkMissing;
        return false;
    }
    const MainExportFunction entry = system.entryPoint(library);
    if (!entry) {
        message = Message::EntryMissing; // the library stays loaded
        return false;
    }
    framework.library = library;
    framework.entry = entry;
    return true;
}

int Launch(System &system, void *instance, void *previous, char *commandLine, int showCommand)
{
    Framework framework;
    const char *message = nullptr;
    if (!LoadFramework(system, framework, message)) {
        system.showError(message);
        return 1;
    }
    return framework.entry(instance, previous, commandLine, showCommand, framework.library);
}

} // namespace launcher
