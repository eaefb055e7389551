// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers that check with QVERIFY or QCOMPARE return only from themselves;
// CHECK_CALL ends the calling test too when the helper failed.
#pragma once

#include <QTest>

#define CHECK_CALL(call)                                                                           \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)
