// SPDX-License-Identifier: GPL-3.0-or-later
// The system's side of ScreenAwake, one unit each system: it is told only
// whether the screen is to be kept awake.
#pragma once

namespace ScreenAwakeSystem {
void setWanted(bool wanted);
// Lets go now and waits for the answer.
void letGo();
} // namespace ScreenAwakeSystem
