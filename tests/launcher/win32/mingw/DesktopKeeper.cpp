// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps wine's desktop alive between test runs, so a message box does not wait
// for the desktop to start. Ended by `wineserver -k`; gives up after a while.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    GetDesktopWindow();
    Sleep(30 * 60 * 1000);
    return 0;
}
