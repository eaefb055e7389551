// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace {

HMODULE launcherModule = nullptr;

QString modulePath(HMODULE module)
{
    // Long paths are allowed, so grow the buffer until the name fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), int(length));
        buffer.resize(buffer.size() * 2);
    }
}

// The full-screen game window that takes the keys, while it is the
// foreground window.
QPointer<QWidget> capturing;
HHOOK keyboardHook = nullptr;

bool isDown(int key)
{
    return GetAsyncKeyState(key) & 0x8000;
}

// The keys with which Windows itself would take the child elsewhere.
bool isSwitchingKey(const KBDLLHOOKSTRUCT &key)
{
    const bool alt = key.flags & LLKHF_ALTDOWN;
    switch (key.vkCode) {
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
        return true;
    case VK_TAB:
    case VK_ESCAPE:
        return alt || (key.vkCode == VK_ESCAPE && isDown(VK_CONTROL));
    default:
        return false;
    }
}

LRESULT CALLBACK keyboardProc(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION && capturing && capturing->isActiveWindow()
        && GetForegroundWindow() == reinterpret_cast<HWND>(capturing->winId())
        && isSwitchingKey(*reinterpret_cast<const KBDLLHOOKSTRUCT *>(data)))
        return 1;
    return CallNextHookEx(keyboardHook, code, message, data);
}

} // namespace

namespace Platform {

void setLauncherModule(void *module)
{
    launcherModule = static_cast<HMODULE>(module);
}

// Windows always has a desktop for its programs.
bool desktopAvailable(const QStringList &)
{
    return true;
}

void desktopReached() { }

void loadFontConfigurationEarly() { }

void awaitFontConfiguration() { }

QString applicationFolder()
{
    // The launcher's handle names the executable even when another program
    // hosts this library.
    const QString path = modulePath(launcherModule);
    return QFileInfo(path).absolutePath();
}

QString preferencesFolder()
{
    wchar_t *folder = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
        result = QDir::fromNativeSeparators(QString::fromWCharArray(folder));
    CoTaskMemFree(folder);
    return result;
}

bool captureKeyboard(QWidget *window, bool on)
{
    if (on) {
        capturing = window;
        if (!keyboardHook) {
            // The module that holds the hook procedure: this library.
            HMODULE self = nullptr;
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
                    | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                reinterpret_cast<LPCWSTR>(&keyboardProc), &self);
            keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, keyboardProc, self, 0);
        }
        return keyboardHook != nullptr;
    }
    if (capturing == window || !capturing) {
        capturing = nullptr;
        if (keyboardHook)
            UnhookWindowsHookEx(keyboardHook);
        keyboardHook = nullptr;
    }
    return false;
}

void onTerminationRequest(std::function<void()>)
{
    // A Windows program is asked to end through its windows: the session's
    // end reaches it as Qt's commit-data request.
}

qint64 physicalMemory()
{
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? qint64(status.ullTotalPhys) : 0;
}

// The Windows heap gives blocks this large their own mapping already.
void returnLargeBlocksWhenFreed() { }

void growHeapsInLargerSteps(bool) { }

void prepareForWriting(const void *, qsizetype) { }

} // namespace Platform
