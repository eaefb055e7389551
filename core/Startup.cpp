// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Startup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QThreadPool>

Q_LOGGING_CATEGORY(lcStartup, "tirolla.startup", QtWarningMsg)

void StartupMark(const char *step, std::chrono::steady_clock::time_point at)
{
    if (!lcStartup().isDebugEnabled())
        return;
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
    qCDebug(lcStartup, "%lld %s", static_cast<long long>(since.count()), step);
}

void PrepareFontsAndImageFormats()
{
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        // The fallback fonts of the interface's font are looked up once for
        // every thread.
        QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Tirolla"));
        QImageReader::supportedImageFormats();
    });
}
