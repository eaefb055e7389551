// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's steps, written once over the few operating-system calls that
// differ between Windows and POSIX. The front ends supply a System and call
// Launch from their entry point.
#pragma once

#include <cstddef>

namespace launcher {

#ifdef _WIN32
using PathChar = wchar_t; // UTF-16, as the wide Windows calls take it
inline constexpr PathChar Separator = L'\\';
#define LAUNCHER_PATH(text) L##text
#else
using PathChar = char; // file names are bytes
inline constexpr PathChar Separator = '/';
#define LAUNCHER_PATH(text) text
#endif

// On 32-bit Windows the runtime exports MainExport as __cdecl, so it keeps its
// bare name in the export table; the other targets have one convention only.
#if defined(_WIN32) && defined(__i386__)
#define LAUNCHER_CDECL __cdecl
#else
#define LAUNCHER_CDECL
#endif

// MainExport(instance, previous instance, command line, show command, library
// module): runs the whole application and returns the process exit code.
using MainExportFunction = int(LAUNCHER_CDECL *)(void *, void *, char *, int, void *);

inline constexpr std::size_t BakedBytes = 512;
inline constexpr std::size_t BakedUnits = BakedBytes / sizeof(PathChar);
inline constexpr std::size_t PathUnits = 260; // MAX_PATH on Windows

namespace Message {
inline constexpr char BakedMissing[] = "Can't find baked resource";
inline constexpr char BakedUnloadable[] = "Can't load baked resource";
inline constexpr char FrameworkMissing[] = "Failed to locate Framework DLL";
inline constexpr char EntryMissing[] = "Could not find the main entrypoint in Framework DLL";
} // namespace Message

inline constexpr char ErrorCaption[] = "Runtime Error";
inline constexpr PathChar FallbackFolder[] = LAUNCHER_PATH("Libs");

// The operating-system calls the launcher needs, one implementation per platform.
class System
{
public:
    virtual ~System() = default;

    // The baked library folder name: nullptr when it is missing.
    virtual const void *findBaked() = 0;
    // Its bytes, readable until the process ends; nullptr when they cannot be read.
    virtual const void *loadBaked(const void *found) = 0;
    virtual std::size_t bakedSize(const void *found) = 0;
    // The executable's full path with its terminator in at most `units` units;
    // its length, or 0 when it is unknown or does not fit.
    virtual std::size_t executablePath(PathChar *buffer, std::size_t units) = 0;
    // The folder that loadLibrary searches; the empty string means none.
    virtual void setLibraryFolder(const PathChar *folder) = 0;
    // The runtime library by its bare name, or nullptr.
    virtual void *loadLibrary() = 0;
    virtual MainExportFunction entryPoint(void *library) = 0;
    // Reports a failure to the user and returns once it was seen.
    virtual void showError(const char *message) = 0;
};

struct Framework
{
    void *library = nullptr;
    MainExportFunction entry = nullptr;
};

// Finds and loads the runtime library: true with `framework` filled in, or
// false with `message` pointing at one of the Message texts.
bool LoadFramework(System &system, Framework &framework, const char *&message);

// The whole launcher: loads the runtime library and hands the process to it.
// Returns the runtime's exit code, or 1 after reporting a failure.
int Launch(System &system, void *instance, void *previous, char *commandLine, int showCommand);

// Path helpers, public for the tests.
std::size_t pathLength(const PathChar *text);
// Index just after the last separator in `path`, or `length` when there is none.
std::size_t folderEnd(const PathChar *path, std::size_t length);
// Writes `text` with its terminator at buffer[at] if all of it fits `units`;
// otherwise leaves the buffer untouched and returns false.
bool putPath(PathChar *buffer, std::size_t units, std::size_t at, const PathChar *text);

} // namespace launcher
