// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-32 that PNG chunks and zip entries carry, for files made by hand.
#pragma once

#include <QByteArray>

inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
