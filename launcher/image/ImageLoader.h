// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Image.h"
#include "Result.h"

#include <functional>
#include <optional>

namespace appimage {

// Gives the 32-bit address of the function that a call record names
// (Fixup::function, and Fixup::library for system calls), or nothing.
using Resolver = std::function<std::optional<uint32_t>(const Fixup &call)>;

struct LoadedImage
{
    Bytes code; // placed at codeBase
    Bytes data; // placed at dataBase
    uint32_t entryAddress = 0;
};

// Copies the blocks and applies every fixup for the given base addresses.
// Checks the image first, so it never patches outside the blocks.
Result<LoadedImage> loadImage(
    const Image &image, uint32_t codeBase, uint32_t dataBase, const Resolver &resolve);

} // namespace appimage
