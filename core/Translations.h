// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

// Installs the program's texts for a locale: always the English texts (the
// defaults), then the locale's translation of ours and of Qt's own on top.
// Replaces whatever an earlier call installed.
void installTranslations(const QLocale &locale = QLocale());
