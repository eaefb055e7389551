// SPDX-License-Identifier: GPL-3.0-or-later
// Marks on the way from the runtime's entry to the first picture on the
// screen, for measuring start-up. Off unless the logging rules switch on
// "tirolla.startup.debug"; then each mark is one line on stderr:
//   tirolla.startup: <steady clock in microseconds> <step>
// The clock is std::chrono::steady_clock, so another process on the same
// machine can set the marks against its own readings.
#pragma once

#include <QLoggingCategory>

#include <chrono>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Writes one mark; costs one flag test when the category is off. The rules
// are read with the application object: a step before it passes its time.
void StartupMark(
    const char *step, std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now());
