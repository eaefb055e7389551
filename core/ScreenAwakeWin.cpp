// SPDX-License-Identifier: GPL-3.0-or-later
// The screen kept awake on Windows: the display is required while held, so
// it neither turns off nor locks for being idle.
#include "core/ScreenAwakeSystem.h"

#include <windows.h>

namespace {
bool held = false;
} // namespace

namespace ScreenAwakeSystem {

void setWanted(bool wanted)
{
    if (wanted == held)
        return;
    held = wanted;
    // The state belongs to the calling thread, always the GUI thread here.
    SetThreadExecutionState(wanted ? ES_CONTINUOUS | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

void letGo()
{
    setWanted(false);
}

} // namespace ScreenAwakeSystem
