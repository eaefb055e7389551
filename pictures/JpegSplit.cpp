// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/JpegSplit.h"
#include "pictures/PictureStrips.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace JpegSplit {

namespace {

constexpr int LookupBits = 9;
// AC codes and their values' bits looked up at once, one or two of them
// when that many at most.
constexpr int SkipBits = 12;
// 8-bit samples: a DC difference has at most 11 bits.
constexpr int MostDcBits = 11;

// A decoding table in libjpeg's manner: short codes by lookup, the rest by
// the largest code of each length.
struct Table
{
    std::array<uint16_t, 1 << LookupBits> fast {}; // length << 8 | symbol; 0: longer
    std::array<int32_t, 17> maxCode {}; // by length; -1: none
    std::array<int32_t, 17> offset {}; // symbol index minus code, by length
    std::array<uint16_t, 256> code {}; // the encoder's view, by symbol
    std::array<uint8_t, 256> length {}; // 0: no code
    std::vector<uint8_t> symbols;
    // As an AC table, by the next bits: those of the first code and its
    // value, and how far it moves along the block (64: to its end), then
    // the same for it and the code after it, when that one fits too (else
    // the first's again), as bits | far << 5 | both's bits << 12 | both's
    // far << 17; 0: look it up.
    std::array<uint32_t, 1 << SkipBits> skip {};
};

// What a table is built for: writing codes only, decoding them, or decoding
// AC codes (which also skips them).
enum class Use { Writing, Decoding, SkippingAc };

bool build(const Huffman &h, Table &t, Use use)
{
    int total = 0;
    for (const uint8_t n : h.counts)
        total += n;
    if (total > 256 || size_t(total) != h.symbols.size())
        return false;
    t.symbols = h.symbols;
    int32_t code = 0;
    int k = 0;
    for (int len = 1; len <= 16; ++len) {
        const int n = h.counts[size_t(len - 1)];
        t.offset[size_t(len)] = k - code;
        t.maxCode[size_t(len)] = n > 0 ? code + n - 1 : -1;
        for (int i = 0; i < n; ++i, ++code, ++k) {
            // As libjpeg: more codes than the length holds, or the all-ones
            // code, is a broken table (checked before the code is used).
            if (code + 1 >= (1 << len))
                return false;
            const uint8_t symbol = h.symbols[size_t(k)];
            if (t.length[symbol] == 0) {
                t.code[symbol] = uint16_t(code);
                t.length[symbol] = uint8_t(len);
            }
            if (use != Use::Writing && len <= LookupBits) {
                const int spread = 1 << (LookupBits - len);
                for (int j = 0; j < spread; ++j)
                    t.fast[size_t((code << (LookupBits - len)) + j)] = uint16_t(len << 8 | symbol);
            }
        }
        code <<= 1;
    }
    if (use != Use::SkippingAc)
        return true;
    // Each code with its value's bits that fits, and how far it moves.
    struct Step
    {
        uint32_t code;
        int len; // the code's
        int bits; // with the value's
        int far;
    };
    std::vector<Step> steps;
    for (size_t symbol = 0; symbol < 256; ++symbol) {
        const int len = t.length[symbol];
        const int run = int(symbol >> 4), size = int(symbol & 15);
        if (len == 0 || len + size > SkipBits)
            continue;
        steps.push_back({ t.code[symbol], len, len + size,
            size != 0       ? run + 1
                : run == 15 ? 16
                            : 64 });
    }
    for (const Step &a : steps) {
        const uint32_t one = uint32_t(a.bits | a.far << 5);
        const uint32_t first = a.code << (SkipBits - a.len);
        for (uint32_t j = 0; j < (1u << (SkipBits - a.len)); ++j)
            t.skip[first + j] = one | uint32_t(a.bits << 12 | a.far << 17);
        // After an end of block the next code is the next block's.
        if (a.far == 64)
            continue;
        for (const Step &b : steps) {
            if (a.bits + b.bits > SkipBits)
                continue;
            const uint32_t both = one | uint32_t((a.bits + b.bits) << 12 | (a.far + b.far) << 17);
            // Whatever the first's value bits are.
            for (uint32_t value = 0; value < (1u << (a.bits - a.len)); ++value) {
                const uint32_t at = ((a.code << (a.bits - a.len) | value) << (SkipBits - a.bits))
                    | b.code << (SkipBits - a.bits - b.len);
                for (uint32_t j = 0; j < (1u << (SkipBits - a.bits - b.len)); ++j)
                    t.skip[at + j] = both;
            }
        }
    }
    return true;
}

// The scan's bits, its stuffed zero bytes left out. At a marker (the end of
// the scan) or at the end of the file it gives zero bits, as libjpeg does.
class Bits
{
public:
    Bits() = default;
    Bits(const uchar *from, const uchar *end)
        : m_next(from)
        , m_end(end)
    { }

    uint32_t peek16()
    {
        if (m_count < 32)
            fill();
        return uint32_t(m_buffer >> 48);
    }

    // n at most 16, after a peek.
    uint32_t take(int n)
    {
        const uint32_t v = n == 0 ? 0 : uint32_t(m_buffer >> (64 - n));
        skip(n);
        return v;
    }

    void skip(int n)
    {
        m_buffer <<= n;
        m_count -= n;
    }

    // Bits taken since the start.
    qint64 used() const { return m_loaded - m_count; }
    // Whether bits past the scan's end were taken.
    bool pastEnd() const { return m_atMarker && used() > m_real; }

private:
    void fill()
    {
        // Eight bytes at once where none is 0xFF.
        if (!m_atMarker && m_end - m_next >= 8) {
            uint64_t x;
            std::memcpy(&x, m_next, 8);
            x = qFromBigEndian(x);
            const uint64_t inverted = ~x;
            const bool anyFF
                = ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
            if (!anyFF) {
                const int bytes = (64 - m_count) / 8;
                m_buffer |= (x >> (64 - 8 * bytes)) << (64 - 8 * bytes - m_count);
                m_count += 8 * bytes;
                m_loaded += 8 * bytes;
                m_next += bytes;
                m_real = m_loaded;
                return;
            }
        }
        while (m_count <= 56) {
            uint64_t byte = 0;
            if (!m_atMarker && m_next < m_end) {
                byte = *m_next++;
                if (byte == 0xFF) {
                    if (m_next < m_end && *m_next == 0)
                        ++m_next;
                    else
                        byte = 0;
                    m_atMarker = byte == 0;
                }
            } else {
                m_atMarker = true;
            }
            if (!m_atMarker)
                m_real = m_loaded + 8;
            m_buffer |= byte << (56 - m_count);
            m_count += 8;
            m_loaded += 8;
        }
    }

    const uchar *m_next = nullptr;
    const uchar *m_end = nullptr;
    uint64_t m_buffer = 0;
    int m_count = 0;
    qint64 m_loaded = 0; // bits put into the buffer since the start
    qint64 m_real = 0; // of them, the scan's own
    bool m_atMarker = false;
};

int decode(Bits &bits, const Table &t)
{
    const uint32_t v = bits.peek16();
    if (const uint16_t e = t.fast[v >> (16 - LookupBits)]) {
        bits.skip(e >> 8);
        return e & 0xFF;
    }
    for (int len = LookupBits + 1; len <= 16; ++len) {
        const auto code = int32_t(v >> (16 - len));
        if (code <= t.maxCode[size_t(len)]) {
            bits.skip(len);
            return t.symbols[size_t(code + t.offset[size_t(len)])];
        }
    }
    return -1;
}

int extend(uint32_t v, int s)
{
    return s == 0 ? 0 : (v < (1u << (s - 1)) ? int(v) - (1 << s) + 1 : int(v));
}

struct Coding
{
    struct Block
    {
        const Table *dc;
        const Table *ac;
        int component;
    };
    std::vector<Block> mcu;
};

// One block's codes skipped, its DC difference added to dc; false on a
// code the tables do not have.
bool block(Bits &bits, const Coding::Block &b, std::array<int, 4> &dc)
{
    const int s = decode(bits, *b.dc);
    if (s < 0 || s > MostDcBits)
        return false;
    bits.peek16();
    dc[size_t(b.component)] += extend(bits.take(s), s);
    for (int k = 1; k < 64;) {
        const uint32_t v = bits.peek16();
        if (const uint32_t e = b.ac->skip[v >> (16 - SkipBits)]) {
            // The second code only while the first left the block unfinished.
            const int far = int(e >> 5 & 127);
            if (k + far < 64) {
                bits.skip(int(e >> 12 & 31));
                k += int(e >> 17);
            } else {
                bits.skip(int(e & 31));
                k += far;
            }
            continue;
        }
        const int rs = decode(bits, *b.ac);
        if (rs < 0)
            return false;
        const int r = rs >> 4;
        const int size = rs & 15;
        if (size != 0) {
            k += r + 1;
            bits.skip(size);
        } else if (r == 15) {
            k += 16;
        } else {
            break;
        }
    }
    return true;
}

bool mcu(Bits &bits, const Coding &coding, std::array<int, 4> &dc)
{
    for (const Coding::Block &b : coding.mcu) {
        if (!block(bits, b, dc))
            return false;
    }
    return true;
}

struct Mark
{
    qint64 bit; // from the piece's start
    std::array<int, 4> dc; // summed from the piece's start
};

// The decoding where a piece stopped, or where the true one is.
struct Walker
{
    Bits reader;
    qint64 base = 0; // the scan's bit at the reader's start
    std::array<int, 4> dc {}; // summed from there
    bool ended = false; // past the scan's end
};

// One piece of the scan, decoded from a guessed start: the start of an
// MCU at its first byte. Until it falls into step its MCUs are not the
// true ones; a code that does not exist starts the guess again one bit on.
struct Piece
{
    const uchar *from = nullptr;
    qint64 bits = 0; // its length, to the scan's end at most
    const uchar *marker = nullptr; // the scan's end, when within the piece
    Walker at;
    std::vector<Mark> marks; // each MCU begun, the stop included
    std::vector<qint64> stuffed; // its stuffed zero bytes, from its start
    bool broken = false; // a code that does not exist, where guessing is no help

    void run(const Coding &coding, bool guessing, qint64 mcus)
    {
        Bits &reader = at.reader;
        marks.push_back({ reader.used(), at.dc });
        while (reader.used() < bits && qint64(marks.size()) <= mcus) {
            if (!mcu(reader, coding, at.dc)) {
                if (!guessing) {
                    broken = true;
                    return;
                }
                reader.peek16();
                reader.skip(1);
            }
            if (reader.pastEnd()) {
                at.ended = true;
                return;
            }
            marks.push_back({ reader.used(), at.dc });
        }
    }
};

// The stuffed zero bytes in [from, to), as offsets from `from`, and the
// first marker there (the scan's end), if any; a marker's second byte may
// lie at `to`.
const uchar *stuffedIn(
    const uchar *from, const uchar *to, const uchar *end, std::vector<qint64> &stuffed)
{
    for (const uchar *p = from; p < to;) {
        const auto *ff = static_cast<const uchar *>(std::memchr(p, 0xFF, size_t(to - p)));
        if (!ff || ff + 1 >= end)
            break;
        if (ff[1] != 0)
            return ff;
        stuffed.push_back(ff + 1 - from);
        p = ff + 2;
    }
    return nullptr;
}

// The scan's tables, built for decoding it or only for writing its codes.
std::optional<Coding> codingFor(
    const Scan &scan, std::array<Table, 4> &dc, std::array<Table, 4> &ac, bool decoding)
{
    Coding coding;
    for (size_t i = 0; i < 4; ++i) {
        if ((scan.dc[i] && !build(*scan.dc[i], dc[i], decoding ? Use::Decoding : Use::Writing))
            || (scan.ac[i]
                && !build(*scan.ac[i], ac[i], decoding ? Use::SkippingAc : Use::Writing)))
            return std::nullopt;
    }
    if (scan.components.empty() || scan.components.size() > 4)
        return std::nullopt;
    for (size_t c = 0; c < scan.components.size(); ++c) {
        const Component &comp = scan.components[c];
        if (comp.dc < 0 || comp.dc > 3 || comp.ac < 0 || comp.ac > 3 || !scan.dc[size_t(comp.dc)]
            || !scan.ac[size_t(comp.ac)] || comp.across < 1 || comp.down < 1)
            return std::nullopt;
        for (int b = 0; b < comp.across * comp.down; ++b)
            coding.mcu.push_back({ &dc[size_t(comp.dc)], &ac[size_t(comp.ac)], int(c) });
    }
    // JPEG's own limit.
    if (coding.mcu.size() > 10)
        return std::nullopt;
    return coding;
}

// The byte that holds bit `bit` of a piece: each stuffed zero byte before
// it lies one further on.
const uchar *byteOf(const Piece &piece, qint64 bit)
{
    const qint64 bytes = bit / 8;
    // The i-th stuffed zero follows the piece's data byte stuffed[i] - 1 - i:
    // an ascending run, so the zeros before that byte are found by halving.
    const std::vector<qint64> &stuffed = piece.stuffed;
    size_t before = 0;
    for (size_t count = stuffed.size(); count > 0;) {
        const size_t half = count / 2;
        const size_t i = before + half;
        if (stuffed[i] - 1 - qint64(i) < bytes) {
            before = i + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return piece.from + bytes + qint64(before);
}

// Bits written as a scan's: a zero byte stuffed after each 0xFF.
class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
    { }

    void put(uint32_t value, int n)
    {
        if (n == 0)
            return;
        m_buffer |= uint64_t(value & ((uint64_t(1) << n) - 1)) << (64 - m_count - n);
        m_count += n;
        m_written += n;
        while (m_count >= 8) {
            const char byte = char(m_buffer >> 56);
            m_out.append(byte);
            if (uchar(byte) == 0xFF)
                m_out.append('\0');
            m_buffer <<= 8;
            m_count -= 8;
        }
    }

    qint64 bits() const { return m_written; }

    // Where the scan's own bytes from `from` on follow as they are: the
    // first one's high bits stand for those written since the last whole
    // byte, so that one is written here.
    const uchar *join(const uchar *from, const uchar *to)
    {
        if (m_count == 0 || from >= to)
            return from;
        const auto byte = uchar(m_buffer >> 56 | (*from & (0xFF >> m_count)));
        m_out.append(char(byte));
        if (byte == 0xFF)
            m_out.append('\0');
        const bool stuffed = *from++ == 0xFF;
        if (stuffed && from < to && *from == 0)
            ++from;
        m_buffer = 0;
        m_count = 0;
        return from;
    }

private:
    QByteArray &m_out;
    uint64_t m_buffer = 0;
    int m_count = 0;
    qint64 m_written = 0;
};

// AC values put into a block of the first row: one of odd bits.
struct Padding
{
    size_t block = 0; // in the MCU
    uint32_t code = 0; // the code and the value's bits
    int bits = 0;
};

std::optional<Padding> paddingFor(const Coding &coding)
{
    for (size_t i = 0; i < coding.mcu.size(); ++i) {
        const Table &t = *coding.mcu[i].ac;
        for (int run = 0; run < 8; ++run) {
            for (int size = 1; size <= 10; ++size) {
                const auto symbol = size_t(run << 4 | size);
                const int bits = t.length[symbol] + size;
                // Seven of them stay within the block, before its end.
                if (t.length[symbol] != 0 && bits % 2 == 1 && 7 * (run + 1) < 64)
                    return Padding { i, uint32_t(t.code[symbol]) << size | ((1u << size) - 1),
                        bits };
            }
        }
    }
    return std::nullopt;
}

bool putDc(Writer &w, const Table &t, int value)
{
    const int magnitude = std::abs(value);
    int s = 0;
    while ((magnitude >> s) != 0)
        ++s;
    if (s > MostDcBits || t.length[size_t(s)] == 0)
        return false;
    w.put(t.code[size_t(s)], t.length[size_t(s)]);
    w.put(uint32_t(value < 0 ? value + (1 << s) - 1 : value), s);
    return true;
}

// A DC difference toward `remaining` that the table can write: the most
// of it that its largest usable category holds.
std::optional<int> stepToward(const Table &t, int remaining)
{
    if (remaining == 0)
        return t.length[0] != 0 ? std::optional(0) : std::nullopt;
    const int magnitude = std::abs(remaining);
    for (int s = MostDcBits; s >= 1; --s) {
        if (t.length[size_t(s)] != 0 && (1 << (s - 1)) <= magnitude)
            return (remaining < 0 ? -1 : 1) * std::min(magnitude, (1 << s) - 1);
    }
    return std::nullopt;
}

} // namespace

int Scan::mcuWidth() const
{
    int most = 1;
    for (const Component &c : components)
        most = std::max(most, c.across);
    return 8 * most;
}

int Scan::mcuHeight() const
{
    int most = 1;
    for (const Component &c : components)
        most = std::max(most, c.down);
    return 8 * most;
}

int Scan::mcusPerRow() const
{
    return (width + mcuWidth() - 1) / mcuWidth();
}

int Scan::mcuRows() const
{
    return (height + mcuHeight() - 1) / mcuHeight();
}

std::optional<Split> findRows(
    const uchar *data, qint64 size, const Scan &scan, const std::vector<int> &rows, int pieces)
{
    std::array<Table, 4> dcTables, acTables;
    const std::optional<Coding> coding = codingFor(scan, dcTables, acTables, true);
    if (!coding || rows.empty() || !std::is_sorted(rows.begin(), rows.end()) || rows.front() < 0
        || rows.back() >= scan.mcuRows() || scan.entropyStart <= 0 || scan.entropyStart >= size)
        return std::nullopt;
    const qint64 perRow = scan.mcusPerRow();
    const qint64 lastMcu = qint64(rows.back()) * perRow;
    const uchar *begin = data + scan.entropyStart;
    const uchar *end = data + size;

    // Pieces of equal bytes, none starting on a stuffed zero.
    pieces = int(std::clamp<qint64>(pieces, 1, std::max<qint64>(1, (end - begin) / 4096)));
    std::vector<Piece> all(static_cast<size_t>(pieces));
    for (int k = 0; k < pieces; ++k) {
        const uchar *from = begin + (end - begin) * k / pieces;
        if (k > 0 && from[-1] == 0xFF)
            ++from;
        all[size_t(k)].from = from;
    }
    PictureStrips::atOnce(pieces, [&](int k) {
        Piece &p = all[size_t(k)];
        const uchar *to = k + 1 < pieces ? all[size_t(k) + 1].from : end;
        p.marker = stuffedIn(p.from, to, end, p.stuffed);
        p.bits = 8 * (((p.marker ? p.marker : to) - p.from) - qint64(p.stuffed.size()));
        p.at.reader = Bits(p.from, end);
        // The first piece is the true decoding, and stops at the last row
        // asked for.
        p.run(*coding, k > 0, k == 0 ? lastMcu : std::numeric_limits<qint64>::max());
    });
    Split split;
    split.endByte = size;
    for (int k = 0; k < pieces; ++k) {
        Piece &p = all[size_t(k)];
        if (k > 0)
            p.at.base = all[size_t(k) - 1].at.base + all[size_t(k) - 1].bits;
        if (p.marker) {
            split.endByte = p.marker - data;
            // Pieces past the scan's end have nothing to add.
            all.resize(size_t(k) + 1);
            pieces = k + 1;
        }
    }
    split.endBit = all.back().at.base + all.back().bits;

    // What is known of the true MCUs: a run of a piece's marks, from the one
    // where the true decoding met the piece.
    struct Known
    {
        qint64 mcu; // the true index of marks[first]
        qint64 base; // the scan's bit of a mark's bit 0
        std::array<int, 4> dc; // what to add to a mark's sums
        const std::vector<Mark> *marks;
        size_t first;
    };
    std::vector<Known> known;
    if (all.front().broken)
        return std::nullopt;
    known.push_back({ 0, 0, {}, &all.front().marks, 0 });
    // The true decoding, piece by piece: from where the one before stopped
    // (the first MCU begun in this piece) until it meets an MCU this piece
    // began, or through the whole piece when it never does.
    Walker truth = all.front().at;
    qint64 truthMcu = qint64(all.front().marks.size()) - 1;
    std::array<int, 4> truthDc {}; // what to add to truth's sums
    std::vector<std::vector<Mark>> walked(static_cast<size_t>(pieces));
    for (int k = 1; k < pieces && truthMcu < lastMcu && !truth.ended; ++k) {
        Piece &p = all[size_t(k)];
        std::vector<Mark> &steps = walked[size_t(k)];
        for (;;) {
            const qint64 bit = truth.base + truth.reader.used() - p.at.base;
            const auto hit = std::lower_bound(p.marks.begin(), p.marks.end(), bit,
                [](const Mark &m, qint64 b) { return m.bit < b; });
            if (hit != p.marks.end() && hit->bit == bit) {
                std::array<int, 4> add {};
                for (size_t c = 0; c < 4; ++c)
                    add[c] = truth.dc[c] + truthDc[c] - hit->dc[c];
                const auto first = size_t(hit - p.marks.begin());
                known.push_back({ truthMcu, p.at.base, add, &p.marks, first });
                // From here on the piece is the true decoding.
                truthMcu += qint64(p.marks.size() - 1 - first);
                truthDc = add;
                truth = p.at;
                break;
            }
            if (bit >= p.bits || truthMcu >= lastMcu)
                break;
            if (!mcu(truth.reader, *coding, truth.dc) || truth.reader.pastEnd())
                return std::nullopt;
            ++truthMcu;
            std::array<int, 4> sum {};
            for (size_t c = 0; c < 4; ++c)
                sum[c] = truth.dc[c] + truthDc[c];
            steps.push_back({ truth.base + truth.reader.used(), sum });
            if (steps.size() == 1)
                known.push_back({ truthMcu, 0, {}, &steps, 0 });
        }
    }

    for (const int row : rows) {
        const qint64 wanted = qint64(row) * perRow;
        const Known *k = nullptr;
        for (auto i = known.rbegin(); i != known.rend() && !k; ++i) {
            if (wanted >= i->mcu && wanted - i->mcu + qint64(i->first) < qint64(i->marks->size()))
                k = &*i;
        }
        if (!k)
            return std::nullopt;
        const Mark &m = (*k->marks)[size_t(wanted - k->mcu + qint64(k->first))];
        Row r;
        r.bit = k->base + m.bit;
        if (r.bit >= split.endBit)
            return std::nullopt;
        for (size_t c = 0; c < 4; ++c)
            r.dc[c] = m.dc[c] + k->dc[c];
        // The piece that holds it.
        const auto holder = std::upper_bound(all.begin(), all.end(), r.bit,
                                [](qint64 b, const Piece &p) { return b < p.at.base; })
            - 1;
        r.byte = byteOf(*holder, r.bit - holder->at.base) - data;
        split.rows.push_back(r);
    }
    return split;
}

StripFile stripFile(const uchar *data, qint64 size, const Scan &scan, const Split &split, int from,
    const Row &start, int to, const std::optional<Row> &end)
{
    std::array<Table, 4> dcTables, acTables;
    const std::optional<Coding> coding = codingFor(scan, dcTables, acTables, false);
    if (!coding || from < 0 || to <= from || to > scan.mcuRows() || (to < scan.mcuRows() && !end)
        || scan.entropyStart <= 0 || scan.entropyStart >= size || split.endByte > size
        || start.byte < scan.entropyStart || start.byte >= split.endByte)
        return {};
    const int height = to < scan.mcuRows() ? scan.mcuHeight() * (1 + to - from)
                                           : scan.mcuHeight() * (1 - from) + scan.height;
    if (height > 0xFFFF)
        return {};
    // The header's segments, less the application's and the comments, the
    // frame's height made the strip's.
    QByteArray out("\xFF\xD8", 2);
    for (qint64 at = 2; at < scan.entropyStart;) {
        if (data[at] != 0xFF || data[at + 1] == 0xFF) {
            ++at;
            continue;
        }
        if (at + 4 > scan.entropyStart)
            return {};
        const uchar marker = data[at + 1];
        const qint64 length = data[at + 2] << 8 | data[at + 3];
        if (length < 2 || at + 2 + length > scan.entropyStart)
            return {};
        if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) {
            const qsizetype segment = out.size();
            out.append(reinterpret_cast<const char *>(data + at), qsizetype(2 + length));
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
                && marker != 0xCC;
            if (frame && length >= 7) {
                out[segment + 5] = char(height >> 8);
                out[segment + 6] = char(height & 0xFF);
            }
        }
        at += 2 + length;
    }

    // The first row: flat blocks whose DC differences sum to the
    // predictors where row `from` begins. A few AC values in one of its
    // blocks end it on the bit where that row begins within its byte, so
    // that the rows' own bytes follow as they are.
    std::optional<Padding> padding = paddingFor(*coding);
    if (!padding)
        return {};
    const auto firstRow = [&](Writer &w, int values) {
        std::array<int, 4> remaining = start.dc;
        for (int m = 0; m < scan.mcusPerRow(); ++m) {
            for (size_t i = 0; i < coding->mcu.size(); ++i) {
                const Coding::Block &b = coding->mcu[i];
                int &left = remaining[size_t(b.component)];
                const std::optional<int> step = stepToward(*b.dc, left);
                if (!step || !putDc(w, *b.dc, *step) || b.ac->length[0] == 0)
                    return false;
                left -= *step;
                for (int v = 0; m == 0 && i == padding->block && v < values; ++v)
                    w.put(padding->code, padding->bits);
                w.put(b.ac->code[0], b.ac->length[0]);
            }
        }
        return std::all_of(remaining.begin(), remaining.end(), [](int left) { return left == 0; });
    };
    QByteArray counted;
    Writer count(counted);
    if (!firstRow(count, 0))
        return {};
    // Odd bits per value: one of 0 to 7 of them lands on any bit.
    int values = 0;
    while ((count.bits() + values * padding->bits) % 8 != start.bit % 8)
        ++values;
    const qint64 last
        = std::min(end ? end->byte + 1 + (data[end->byte] == 0xFF) : split.endByte, split.endByte);
    Writer w(out);
    firstRow(w, values);
    StripFile file;
    file.body = w.join(data + start.byte, data + last);
    file.bodySize = data + last - file.body;
    file.head = std::move(out);
    return file;
}

} // namespace JpegSplit
