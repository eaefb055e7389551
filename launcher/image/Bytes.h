// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian access to byte buffers. Callers check the bounds first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace appimage {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline uint16_t getU16(ByteView bytes, size_t at)
{
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

inline uint32_t getU32(ByteView bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
        | uint32_t(bytes[at + 3]) << 24;
}

inline void setU32(std::span<uint8_t> bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

inline void appendU32(Bytes &bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

inline void appendBytes(Bytes &bytes, ByteView more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

inline void appendText(Bytes &bytes, const std::string &text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// True when [at, at + length) lies inside a buffer of `size` bytes, without overflow.
inline bool fits(uint64_t at, uint64_t length, uint64_t size)
{
    return at <= size && length <= size - at;
}

inline std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace appimage
