// SPDX-License-Identifier: GPL-3.0-or-later
// Sound through Qt Multimedia. It is built into a module of its own that the
// runtime loads on the sound thread, after the first picture is on the
// screen: Qt Multimedia and the libraries it brings take longer to load
// than anything else the first picture needs.
#pragma once

#include "core/SoundPool.h"

// The back end itself, for code that links it in.
SoundBackend &qtSoundBackend();

// The module's entry point, looked up by this name.
extern "C" Q_DECL_EXPORT SoundBackend *TirollaSoundBackend();
