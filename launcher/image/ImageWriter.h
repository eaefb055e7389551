// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Image.h"
#include "Result.h"

#include <span>
#include <string_view>

namespace appimage {

// Lays the image out byte by byte. Fails only on what the format cannot hold
// (sizes past 32 bits, names over 255 bytes or with a NUL); it does not check
// that offsets make sense, so tests can write faulty images on purpose.
Result<Bytes> writeImage(const Image &image);

// Builds a data block: constants first, then the zero-filled variables.
class DataBuilder
{
public:
    uint32_t addCString(std::string_view text);
    // A string literal object, 4-byte aligned.
    uint32_t addStringLiteral(std::string_view text);
    uint32_t addBytes(ByteView bytes);
    uint32_t addVariables(uint32_t size);
    uint32_t size() const { return uint32_t(m_data.size()); }
    Bytes take() { return std::move(m_data); }

private:
    Bytes m_data;
};

// Links call sites (operand offsets of relative calls) into one chain inside
// the code and returns the offset of the first one for the call record.
Result<uint32_t> linkCallSites(Bytes &code, std::span<const uint32_t> sites);

} // namespace appimage
