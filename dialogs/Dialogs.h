// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Each command creates its dialog anew and shows it modally.
void showChooseGameDialog();
void showPreferencesDialog();
void showAboutDialog();
