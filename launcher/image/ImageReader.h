// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Image.h"
#include "Result.h"

#include <optional>

namespace appimage {

// An image whose every length, offset and call chain has been checked.
struct CheckedImage
{
    Image image;
    std::vector<Chain> chains; // one per call record, in record order
    uint32_t fixupBytes = 0; // the fixup list length as stored
};

// Parses and checks an image that fills `bytes` exactly. `expectedLength` is
// the length that PICKLE gives, when the image came from a launcher. The
// error names the first fault and the byte where it was found.
Result<CheckedImage> readImage(ByteView bytes, std::optional<uint64_t> expectedLength = {});

// The same checks on an image held in memory (entry offset, every fixup),
// giving the call chains.
Result<std::vector<Chain>> checkImage(const Image &image);

} // namespace appimage
