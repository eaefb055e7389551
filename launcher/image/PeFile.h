// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher side: finding the PICKLE resource of a Windows executable and
// appending an image that it then points at.
#pragma once

#include "Bytes.h"
#include "Result.h"

namespace appimage {

inline constexpr uint16_t PickleId = 101;
inline constexpr uint16_t PickleLanguage = 1033;

struct Pickle
{
    size_t fileOffset = 0; // where the resource's 8 bytes lie in the file
    uint32_t imageOffset = 0;
    uint32_t imageLength = 0;
};

bool looksLikePe(ByteView file);

// The PE checksum of a file, with the four bytes of the checksum field at
// `fieldAt` counted as zero.
uint32_t peChecksum(ByteView file, size_t fieldAt);

// Walks the resource directory to type PICKLE, id 101, language 1033. Every
// offset is checked against the file.
Result<Pickle> findPickle(ByteView pe);

// The bytes of the image that PICKLE locates, from its offset to the end of the file.
Result<ByteView> pickledImage(ByteView pe, const Pickle &pickle);

struct Appended
{
    Bytes file;
    uint32_t offset = 0;
    uint32_t length = 0;
    bool replaced = false; // an image appended earlier was dropped
};

// The launcher with the image at its end and PICKLE pointing at it. An image
// that PICKLE already locates at the end of the launcher is replaced. The
// image must be valid.
Result<Appended> appendImage(ByteView launcher, ByteView image);

} // namespace appimage
