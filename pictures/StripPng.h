// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the sample sets' PNG files, which the build writes
// (sets/Picture.cpp) and the pictures room reads on several threads at
// once. Each is an ordinary 8-bit RGBA PNG that any reader shows; besides,
// its rows come in strips that decode on their own:
// - a chunk "stRP" right after the header chunk holds the rows of a strip
//   (4 bytes, big-endian); ancillary, private and unsafe to copy, so an
//   editor that changes the pixels drops it;
// - each strip is one IDAT chunk and ends on a full flush of the zlib
//   stream, so its deflate data starts afresh (the first after the stream's
//   two-byte header);
// - the first row of a strip is filtered with None or Sub, which look at no
//   row above.
#pragma once

#include <cstdlib>

namespace StripPng {
inline constexpr char Chunk[] = "stRP";
inline constexpr int Rows = 64;
// The bytes that show a file as one: the signature, the header chunk, and
// the layout chunk's length and name.
inline constexpr int HeadBytes = 8 + 25 + 8;

// PNG's Paeth predictor of a byte from those to its left (a), above (b) and
// above left (c): what the writer filters by and the reader adds back.
inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}
} // namespace StripPng
