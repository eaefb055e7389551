// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher Linux users start: finds the runtime library beside the
// executable and hands the process to it.
#include "posix/PosixSystem.h"

#include <dlfcn.h>

#include <string>

namespace {
// The show mode of a program started without a preference (Windows'
// SW_SHOWDEFAULT): the runtime shows its windows the usual way.
constexpr int ShowDefault = 10;
} // namespace

int main(int argc, char **argv)
{
    // The handles MainExport receives:
    // - instance: the executable itself (dlopen of nullptr), the module whose
    //   file holds the application's data;
    // - previous instance: always null, as on every Windows since 32 bits;
    // - command line: the arguments without the program name, quoted so the
    //   runtime splits them back into the same words (Qt options included);
    // - library module: the runtime library's own dlopen handle.
    void *instance = dlopen(nullptr, RTLD_NOW);
    std::string commandLine = launcher::joinCommandLine(argc, argv);
    launcher::PosixSystem system;
    return launcher::Launch(system, instance, nullptr, commandLine.data(), ShowDefault);
}
