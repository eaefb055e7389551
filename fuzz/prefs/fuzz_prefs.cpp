// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the preferences reader on untrusted bytes. A damaged
// "Tirolla.ini" must read as some settings without a fault, and whatever was
// read must be written and read back unchanged.
#include "core/Preferences.h"
#include "core/Shared.h"

#include <QBuffer>

namespace {
// A fault in our own invariants, not in the input: stop like a crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

QByteArray written()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Prefs::writeState(buffer);
    return buffer.data();
}

// Reads the bytes into the shared state; true when they were used up exactly.
bool readBack(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Prefs::readState(buffer);
    return buffer.pos() == buffer.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    resetSharedState();
    readBack(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    require(!PrefVollbild);

    // The file a damaged one turns into is stable from then on: it reads to
    // its exact end, has the length its names give, and writes again the same.
    const QByteArray first = written();
    resetSharedState();
    require(readBack(first));
    qsizetype nameBytes = 0;
    for (int n = 1; n <= SetCount; ++n)
        nameBytes += Prefs::bytesToStore(SetName[n], SetNameBytesRead[n]).size();
    require(first.size() == 129 + nameBytes);
    require(written() == first);
    return 0;
}
