// SPDX-License-Identifier: GPL-3.0-or-later
// Tirolla.exe: finds the runtime library in its folder beside the executable
// and hands the process to it.
#include "core/Launcher.h"

#include <windows.h>

namespace {

// Supplies launcher::Launch with the Windows calls it works through: WinMain wraps its module
// handle in a Win32System and returns what Launch returns. The pointer from findBaked is a
// resource handle in disguise, and loadBaked and bakedSize accept only that pointer. The library
// is loaded by bare file name, so setLibraryFolder has to come before loadLibrary for the folder
// to be searched.
constexpr wchar_t RuntimeFileName[] = L"VantorGUIFramework32.DLL";
constexpr WORD BakedId = 2011;

class Win32System final : public launcher::System
{
public:
    explicit Win32System(HINSTANCE instance)
        : m_instance(instance)
    { }

    const void *findBaked() override
    {
        return FindResourceW(m_instance, MAKEINTRESOURCEW(BakedId), L"BAKED");
    }
    const void *loadBaked(const void *found) override
    {
        // The data belongs to the module: LockResource only gives its address, and there is
        // nothing to free.
        const HGLOBAL loaded = LoadResource(m_instance, resource(found));
        return loaded ? LockResource(loaded) : nullptr;
    }
    std::size_t bakedSize(const void *found) override
    {
        return SizeofResource(m_instance, resource(found));
    }
    std::size_t executablePath(wchar_t *buffer, std::size_t units) override
    {
        // A path cut to the buffer's size comes back with the full count.
        const DWORD length = GetModuleFileNameW(m_instance, buffer, static_cast<DWORD>(units));
        // A cut path thus gives 0, like a failed call; 260 units hold at most 259 characters.
        return length < units ? length : 0;
    }
    void setLibraryFolder(const wchar_t *folder) override { SetDllDirectoryW(folder); }
    void *loadLibrary() override { return LoadLibraryW(RuntimeFileName); }
    launcher::MainExportFunction entryPoint(void *library) override
    {
        const FARPROC entry = GetProcAddress(static_cast<HMODULE>(library), "MainExport");
        return reinterpret_cast<launcher::MainExportFunction>(reinterpret_cast<void (*)()>(entry));
    }
    void showError(const char *message) override
    {
        MessageBoxA(nullptr, message, launcher::ErrorCaption, MB_ICONERROR | MB_OK);
    }

private:
    // Undoes the conversion to a plain pointer made when findBaked returns.
    static HRSRC resource(const void *found)
    {
        return static_cast<HRSRC>(const_cast<void *>(found));
    }

    HINSTANCE m_instance;
};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    Win32System system(instance);
    return launcher::Launch(system, instance, previous, commandLine, showCommand);
}
