// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's operating-system calls on Linux and other ELF systems.
#pragma once

#include "core/Launcher.h"

#include <cstdint>
#include <string>

namespace launcher {

// Where the library folder name lives in the executable: a section that is not
// loaded into memory, so a build step can replace it with objcopy.
inline constexpr char BakedSection[] = ".tirolla.baked";
inline constexpr char RuntimeFileName[] = "libTirollaRuntime.so";

class PosixSystem final : public System
{
public:
    const void *findBaked() override;
    const void *loadBaked(const void *found) override;
    std::size_t bakedSize(const void *found) override;
    std::size_t executablePath(PathChar *buffer, std::size_t units) override;
    void setLibraryFolder(const PathChar *folder) override;
    void *loadLibrary() override;
    MainExportFunction entryPoint(void *library) override;
    void showError(const char *message) override;

private:
    struct Section
    {
        std::uint64_t offset = 0;
        std::uint64_t size = 0;
    };

    Section m_baked;
    char m_bakedData[BakedBytes] = {};
    std::string m_libraryFolder;
};

// The arguments after the program name as one command line that the
// runtime's splitting (QProcess::splitCommand) turns back into the same words.
std::string joinCommandLine(int argc, char **argv);

} // namespace launcher
