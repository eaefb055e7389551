// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in runtime library for the launcher tests: MainExport writes what it
// received into "report.txt" in the current folder and returns the exit code
// given in TIROLLA_TEST_EXIT.
#include "core/Launcher.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#define TEST_EXPORT extern "C" __declspec(dllexport)
#else
#include <dlfcn.h>
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// On both platforms a loaded module has one handle for the whole process, so comparing pointers is
// enough to recognise the executable.
bool isExecutable(void *instance)
{
#ifdef _WIN32
    return instance == GetModuleHandleW(nullptr);
#else
    // A null name asks for the main program itself. Each successful dlopen adds a reference even
    // with RTLD_NOLOAD, so the dlclose below gives it back.
    void *self = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    const bool same = self && self == instance;
    if (self)
        dlclose(self);
    return same;
#endif
}

// Finds its own module from the address of a function inside it, so the answer does not depend on
// the library's file name.
bool isThisLibrary(void *module)
{
#ifdef _WIN32
    HMODULE self = nullptr;
    // The reference count stays as it was, so there is nothing to free afterwards.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&isThisLibrary), &self);
    return self && module == self;
#else
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&isThisLibrary), &info))
        return false;
    // RTLD_NOLOAD returns the handle of the copy already loaded, never a second one.
    void *self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    const bool same = self && self == module;
    if (self)
        dlclose(self);
    return same;
#endif
}

} // namespace

TEST_EXPORT int LAUNCHER_CDECL MainExport(
    void *instance, void *previous, char *commandLine, int showCommand, void *module)
{
    // Binary mode keeps "\n" as one byte on Windows too. Without a report the exit code is still
    // returned.
    if (FILE *report = std::fopen("report.txt", "wb")) {
        std::fprintf(report, "instance=%s\nprevious=%s\nmodule=%s\nshowCommand=%d\ncommandLine=%s",
            isExecutable(instance) ? "executable" : "other", previous ? "other" : "null",
            isThisLibrary(module) ? "library" : "other", showCommand,
            commandLine ? commandLine : "(null)");
        std::fclose(report);
    }
    const char *exitCode = std::getenv("TIROLLA_TEST_EXIT");
    // Text that is not a number gives 0, the same as an unset variable.
    return exitCode ? std::atoi(exitCode) : 0;
}
