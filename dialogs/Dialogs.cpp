// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Dialogs.h"

void showChooseGameDialog() { }
void showPreferencesDialog() { }
void showAboutDialog() { }
