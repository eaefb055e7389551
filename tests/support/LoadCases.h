// SPDX-License-Identifier: GPL-3.0-or-later
// Where the runtime lies and what the launcher must then do: the same cases
// for every launcher, whose failure reports differ in form (T).
#pragma once

#include <QStringList>
#include <QTest>

// Columns: runtimeIn and noEntryIn (folders holding a runtime with and
// without its entry point), exitCode (what the runtime returns; empty: 0),
// expectedExit, and the failure expected (empty: none).
template<typename T>
void addLoadCases(const char *failureColumn, const T &missingFramework, const T &missingEntry)
{
    QTest::addColumn<QStringList>("runtimeIn");
    QTest::addColumn<QStringList>("noEntryIn");
    QTest::addColumn<QString>("exitCode");
    QTest::addColumn<int>("expectedExit");
    QTest::addColumn<T>(failureColumn);

    const QStringList none;
    const QStringList first { QStringLiteral("Tirolla Libs") };
    const QStringList fallback { QStringLiteral("Libs") };
    QTest::newRow("only in Tirolla Libs") << first << none << QString() << 0 << T();
    QTest::newRow("only in Libs") << fallback << none << QString() << 0 << T();
    QTest::newRow("first folder wins") << first << fallback << QString() << 0 << T();
    QTest::newRow("in neither") << none << none << QString() << 1 << missingFramework;
    QTest::newRow("without MainExport") << none << first << QString() << 1 << missingEntry;
    // A library that loaded ends the search, even without its entry point.
    QTest::newRow("no fallback after a load")
        << fallback << first << QString() << 1 << missingEntry;
    QTest::newRow("exit code passes through") << first << none << QStringLiteral("42") << 42 << T();
}
