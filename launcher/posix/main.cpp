// SPDX-License-Identifier: GPL-3.0-or-later
// Finds the runtime library beside the executable and hands the process to it.
#include <dlfcn.h>
#include <libgen.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

using MainExportFn = int (*)(void *, void *, const char *, int, void *);

int main(int argc, char **argv)
{
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? dirname(self) : ".";
    const std::string library = folder + "/" TIROLLA_LIBS_DIR "/" TIROLLA_RUNTIME_NAME;

    void *module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "Runtime Error: Failed to locate Framework DLL (%s)\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<MainExportFn>(dlsym(module, "MainExport"));
    if (!entry) {
        std::fprintf(stderr, "Runtime Error: Could not find the main entrypoint in Framework DLL\n");
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return entry(nullptr, nullptr, commandLine.c_str(), 0, module);
}
