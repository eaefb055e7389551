// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Startup.h"

// Prints the caller's time point in microseconds, not the moment of printing, and skips the
// conversion while debug output is off.
Q_LOGGING_CATEGORY(lcStartup, "tirolla.startup", QtWarningMsg)

void StartupMark(const char *step, std::chrono::steady_clock::time_point at)
{
    if (!lcStartup().isDebugEnabled())
        return;
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
    qCDebug(lcStartup, "%lld %s", static_cast<long long>(since.count()), step);
}
