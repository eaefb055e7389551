// SPDX-License-Identifier: GPL-3.0-or-later
// A baseline JPEG's scan cut at rows of MCUs, so that a strip further down
// the picture is decoded without first decoding the entropy of every row
// above it. Phone photos have no restart markers to cut at. Where a row
// begins is found by decoding the entropy in pieces at once, each piece
// from a guessed start: Huffman codes fall into step with the true decoding
// after a few blocks, and a piece counts from the point where the decoding
// before it meets it. Each strip then becomes a small JPEG file of its own,
// which libjpeg decodes to the very pixels of the whole.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace JpegSplit {

struct Huffman
{
    std::array<uint8_t, 16> counts {}; // codes of each length, 1 to 16 bits
    std::vector<uint8_t> symbols;
};

struct Component
{
    int across = 1; // its blocks in one MCU
    int down = 1;
    int dc = 0; // its tables' numbers
    int ac = 0;
};

// What libjpeg read of the header of a file with one interleaved scan.
struct Scan
{
    std::vector<Component> components; // in scan order
    std::array<std::optional<Huffman>, 4> dc;
    std::array<std::optional<Huffman>, 4> ac;
    int width = 0;
    int height = 0;
    qint64 entropyStart = 0; // the first byte after the scan's header

    int mcuWidth() const;
    int mcuHeight() const;
    int mcusPerRow() const;
    int mcuRows() const;
};

// Where an MCU row begins.
struct Row
{
    qint64 bit = 0; // in the scan's data, not counting its stuffed zero bytes
    qint64 byte = 0; // the file's byte that holds that bit
    std::array<int, 4> dc {}; // the DC predictors there, by scan order
};

struct Split
{
    std::vector<Row> rows;
    qint64 endByte = 0; // where the scan ends: its marker, or the file's end
    qint64 endBit = 0;
};

// Where MCU rows `rows` (ascending, below mcuRows()) begin, decoded in
// `pieces` at once (through PictureStrips::atOnce). Nothing when the scan
// does not decode cleanly up to the last of them.
std::optional<Split> findRows(
    const uchar *data, qint64 size, const Scan &scan, const std::vector<int> &rows, int pieces);

// A strip's JPEG file: its own first bytes, then a run of the original
// file's as they are (the decoder's source adds the end marker).
struct StripFile
{
    QByteArray head;
    const uchar *body = nullptr;
    qint64 bodySize = 0;
};

// The file of one row of blocks that only sets the DC predictors, then MCU
// rows [from, to) of the original (to = mcuRows(): to its end). `start` is
// where row `from` begins, `end` where row `to` does. An empty head when
// the tables cannot write that first row.
StripFile stripFile(const uchar *data, qint64 size, const Scan &scan, const Split &split, int from,
    const Row &start, int to, const std::optional<Row> &end);

} // namespace JpegSplit
