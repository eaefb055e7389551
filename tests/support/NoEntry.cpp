// SPDX-License-Identifier: GPL-3.0-or-later
// A library that loads but lacks the runtime's entry point.
#ifdef _WIN32
#define TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

TEST_EXPORT int NotTheEntryPoint()
{
    return 0;
}
