// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/PosixSystem.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

extern char **environ;

namespace launcher {
namespace {

constexpr char ExecutableLink[] = "/proc/self/exe";

class File
{
public:
    explicit File(const char *path)
        : m_fd(open(path, O_RDONLY | O_CLOEXEC))
    { }
    ~File()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    bool readAt(std::uint64_t offset, void *data, std::size_t size) const
    {
        if (m_fd < 0 || offset > static_cast<std::uint64_t>(INT64_MAX))
            return false;
        auto *bytes = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t n = pread(m_fd, bytes, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
};

bool readSectionHeader(
    const File &file, const ElfW(Ehdr) & header, unsigned index, ElfW(Shdr) & section)
{
    return file.readAt(
        header.e_shoff + std::uint64_t(index) * sizeof section, &section, sizeof section);
}

bool sectionNamed(
    const File &file, const ElfW(Shdr) & names, const ElfW(Shdr) & section, const char *wanted)
{
    const std::size_t length = std::strlen(wanted) + 1;
    if (section.sh_name >= names.sh_size || names.sh_size - section.sh_name < length)
        return false;
    char name[sizeof BakedSection];
    if (length > sizeof name || !file.readAt(names.sh_offset + section.sh_name, name, length))
        return false;
    return std::memcmp(name, wanted, length) == 0;
}

// Looks the section up in the executable's own file; the section headers are
// not mapped into memory.
bool findSection(const char *path, const char *wanted, std::uint64_t &offset, std::uint64_t &size)
{
    const File file(path);
    ElfW(Ehdr) header;
    if (!file.readAt(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum)
        return false;
    ElfW(Shdr) names;
    if (!readSectionHeader(file, header, header.e_shstrndx, names))
        return false;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section;
        if (!readSectionHeader(file, header, i, section))
            return false;
        if (section.sh_type != SHT_NOBITS && sectionNamed(file, names, section, wanted)) {
            offset = section.sh_offset;
            size = section.sh_size;
            return true;
        }
    }
    return false;
}

bool displayAvailable()
{
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// Starts the tool directly (no shell), found through PATH, and waits for it.
// True when it showed the message: it started and ended with status 0. A tool
// that is missing, or that starts and then fails (no usable display, say),
// leaves the message to the next one.
bool runDialogTool(const char *const *arguments, char *const *environment)
{
    pid_t child;
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char *const *>(arguments),
            environment)
        != 0)
        return false;
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) { }
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// zenity ends with 1 both when it cannot open the display and when the user
// closes its box with Escape or the window's close button; these variables
// make the closing end with 0, so a message once seen is not shown again.
constexpr const char *ZenityClosedIsShown[] = { "ZENITY_CANCEL=0", "ZENITY_ESC=0" };

std::vector<char *> zenityEnvironment()
{
    std::vector<char *> environment;
    for (const char *setting : ZenityClosedIsShown)
        environment.push_back(const_cast<char *>(setting));
    for (char **entry = environ; *entry; ++entry) {
        const bool replaced = std::any_of(std::begin(ZenityClosedIsShown),
            std::end(ZenityClosedIsShown), [entry](const char *setting) {
                return std::strncmp(*entry, setting, std::strchr(setting, '=') - setting + 1) == 0;
            });
        if (!replaced)
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    return environment;
}

} // namespace

const void *PosixSystem::findBaked()
{
    if (!findSection(ExecutableLink, BakedSection, m_baked.offset, m_baked.size))
        return nullptr;
    return &m_baked;
}

const void *PosixSystem::loadBaked(const void *found)
{
    const auto *section = static_cast<const Section *>(found);
    const std::size_t size = section->size < BakedBytes ? section->size : BakedBytes;
    if (!File(ExecutableLink).readAt(section->offset, m_bakedData, size))
        return nullptr;
    return m_bakedData;
}

std::size_t PosixSystem::bakedSize(const void *found)
{
    const auto *section = static_cast<const Section *>(found);
    return section->size < BakedBytes ? section->size : BakedBytes;
}

std::size_t PosixSystem::executablePath(PathChar *buffer, std::size_t units)
{
    // readlink cuts a long path silently: a result that fills the buffer may be cut.
    const ssize_t length = readlink(ExecutableLink, buffer, units);
    if (length <= 0 || static_cast<std::size_t>(length) >= units)
        return 0;
    buffer[length] = 0;
    return static_cast<std::size_t>(length);
}

void PosixSystem::setLibraryFolder(const PathChar *folder)
{
    m_libraryFolder = folder;
}

void *PosixSystem::loadLibrary()
{
    // Only the chosen folder is searched, never the system's library path.
    if (m_libraryFolder.empty())
        return nullptr;
    const std::string path = m_libraryFolder + '/' + RuntimeFileName;
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A library that is there but does not load (a missing dependency, say)
    // deserves its reason; the user's message stays the same.
    if (!library && access(path.c_str(), F_OK) == 0)
        std::fprintf(stderr, "%s\n", dlerror());
    return library;
}

MainExportFunction PosixSystem::entryPoint(void *library)
{
    return reinterpret_cast<MainExportFunction>(dlsym(library, "MainExport"));
}

void PosixSystem::showError(const char *message)
{
    std::fprintf(stderr, "%s: %s\n", ErrorCaption, message);
    if (!displayAvailable())
        return;
    // Whichever desktop tool is installed shows the dialog; the launcher links
    // no toolkit of its own.
    const char *const zenity[] = { "zenity", "--error", "--no-markup", "--title", ErrorCaption,
        "--text", message, nullptr };
    const char *const kdialog[]
        = { "kdialog", "--title", ErrorCaption, "--error", message, nullptr };
    const char *const xmessage[] = { "xmessage", "-center", "-title", ErrorCaption, "-buttons",
        "OK:0", "-default", "OK", message, nullptr };
    if (runDialogTool(zenity, zenityEnvironment().data()))
        return;
    for (const char *const *tool : { kdialog, xmessage }) {
        if (runDialogTool(tool, environ))
            return;
    }
}

std::string joinCommandLine(int argc, char **argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        bool plain = *word != 0;
        for (const char *c = word; *c && plain; ++c)
            plain = *c > ' ' && *c < 0x7f && *c != '"';
        if (i > 1)
            line += ' ';
        if (plain) {
            line += word;
            continue;
        }
        // Quoted; three quotes stand for one literal quote.
        line += '"';
        for (const char *c = word; *c; ++c)
            line += *c == '"' ? std::string("\"\"\"") : std::string(1, *c);
        line += '"';
    }
    return line;
}

} // namespace launcher
