// SPDX-License-Identifier: GPL-3.0-or-later
// What differs between the systems Tirolla runs on, in one small interface;
// each system has its own unit behind it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Platform {
// The launcher's module handle, as MainExport receives it.
void setLauncherModule(void *module);
// While on (from the runtime's start until the first picture is painted),
// the memory allocator's heaps grow and shrink in larger steps, each a call
// that waits for every other thread's use of the process's memory map; off,
// they keep less past their top after a free.
void growHeapsInLargerSteps(bool on);
// Asked before the application object is made, with the command line's
// words: false, after one line to the user, when there is no desktop to show
// windows on. Until desktopReached(), a desktop that cannot be reached ends
// the program with that line and exit code 1 rather than an abort.
bool desktopAvailable(const QStringList &words);
// The application object is made: Qt's fatal messages are its own again.
void desktopReached();
// Starts reading the system's font configuration on another thread, so the
// first text laid out does not wait for it.
void loadFontConfigurationEarly();
// Waits for that read to end; called before the first text is laid out.
void awaitFontConfiguration();
// The folder of the program the user started (the launcher's).
QString applicationFolder();
// The user's folder for preferences files; not necessarily existing yet.
QString preferencesFolder();
#ifndef _WIN32
// The folder of the runtime library, where its modules lie.
QString runtimeFolder();
#endif
// While on, the window takes every key, the system's own switching keys
// included, so a child cannot leave it; off gives them back. Whether the
// keyboard is now the window's, or asked for (a window system may refuse;
// a Wayland compositor answers later). Where it cannot be held, the log
// says so once.
bool captureKeyboard(QWidget *window, bool on);
// Calls `quit` from the event loop when the system asks the program to end
// (a terminating signal), so it ends as its own Quit command ends it.
void onTerminationRequest(std::function<void()> quit);
// The machine's physical memory in bytes, or 0 when it cannot be told.
qint64 physicalMemory();
// From now on, large blocks of memory (pictures) go back to the system when
// freed, rather than stay with the process for later small ones.
void returnLargeBlocksWhenFreed();
// Asks the system to back `bytes` of fresh memory at `data` with pages now,
// in one call, rather than one page at a time as they are first written.
// Only whole pages inside the range are touched; nothing is written.
void prepareForWriting(const void *data, qsizetype bytes);
} // namespace Platform
