// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures/SmoothScale.h"

#include <algorithm>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Named, not anonymous: the scale's rows, which have linkage, hold these.
namespace SmoothScaleLanes {

// Weights are in 1/16384, as Qt's.
constexpr int One = 1 << 14;

#ifdef __SSE2__
// A pixel's four 8-bit channels, each in a 32-bit lane. The sums wrap as
// unsigned 32-bit numbers, which is what Qt's own sums come to.
using Lanes = uint32_t __attribute__((vector_size(16)));

// Every x86-64 processor has these; a compiler left to itself widens the
// bytes one at a time.
inline __m128i wide(Lanes v)
{
    return __m128i(v);
}

inline Lanes lanes(uint32_t p)
{
    const __m128i zero = _mm_setzero_si128();
    return Lanes(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero));
}

// p * w + q * v, lane by lane: channels and weights both fit in 16 bits.
inline Lanes weighted(uint32_t p, uint32_t q, int w, int v)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairs = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), _mm_cvtsi32_si128(int(q))), zero);
    return Lanes(_mm_madd_epi16(pairs, _mm_set1_epi32(w | v << 16)));
}

// Each lane times w, in 32 bits.
inline Lanes times(Lanes a, int w)
{
    const __m128i b = _mm_set1_epi32(w);
    const __m128i even = _mm_mul_epu32(wide(a), b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(wide(a), 32), b);
    return Lanes(_mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
        _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0))));
}

// Every lane at most 255.
inline uint32_t pixel(Lanes v)
{
    const __m128i words = _mm_packs_epi32(wide(v), wide(v));
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#else
// Elsewhere, the same in plain code.
struct Lanes
{
    uint32_t v[4] {};

    friend Lanes operator+(Lanes a, const Lanes &b)
    {
        for (int i = 0; i < 4; ++i)
            a.v[i] += b.v[i];
        return a;
    }
    Lanes &operator+=(const Lanes &b) { return *this = *this + b; }
    friend Lanes operator>>(Lanes a, int shift)
    {
        for (uint32_t &x : a.v)
            x >>= shift;
        return a;
    }
};

inline Lanes lanes(uint32_t p)
{
    return Lanes { { p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, p >> 24 } };
}

inline Lanes times(Lanes a, int w)
{
    for (uint32_t &x : a.v)
        x *= uint32_t(w);
    return a;
}

inline Lanes weighted(uint32_t p, uint32_t q, int w, int v)
{
    return times(lanes(p), w) + times(lanes(q), v);
}

inline uint32_t pixel(Lanes a)
{
    return a.v[0] | a.v[1] << 8 | a.v[2] << 16 | a.v[3] << 24;
}
#endif

} // namespace SmoothScaleLanes

using namespace SmoothScaleLanes;

bool SmoothScale::Side::make(int source, int result)
{
    same = source == result;
    start.assign(size_t(result), 0);
    taps.assign(size_t(result) + 1, 0);
    weights.clear();
    if (same) {
        for (int i = 0; i < result; ++i) {
            start[size_t(i)] = i;
            taps[size_t(i) + 1] = i + 1;
            weights.push_back(One);
        }
        return true;
    }
    // Result pixel i begins at i * step in 16.16 fixed point, with the step
    // rounded down; a whole source pixel weighs `full`, the first only the
    // part of it that the result pixel covers, the last what is left.
    const qint64 step = (qint64(source) << 16) / result;
    const int full = int(((qint64(result) << 14) + source - 1) / source);
    for (int i = 0; i < result; ++i) {
        const qint64 at = qint64(i) * step;
        start[size_t(i)] = int(at >> 16);
        const int first = int(((0x10000 - (at & 0xffff)) * full) >> 16);
        weights.push_back(first);
        int left = One - first;
        for (; left > full; left -= full)
            weights.push_back(full);
        weights.push_back(left);
        taps[size_t(i) + 1] = int(weights.size());
        // Past the source's edge: leave this size to Qt.
        if (start[size_t(i)] + count(i) > source)
            return false;
    }
    return true;
}

SmoothScale::SmoothScale(const QSize &from, const QSize &to)
    : m_from(from)
    , m_to(to)
{
    m_usable = !to.isEmpty() && to.width() <= from.width() && to.height() <= from.height()
        && to != from && m_x.make(from.width(), to.width()) && m_y.make(from.height(), to.height());
}

int SmoothScale::firstRow(int y) const
{
    return m_y.start[size_t(y)];
}

int SmoothScale::endRow(int y) const
{
    return m_y.start[size_t(y)] + m_y.count(y);
}

std::pair<int, int> SmoothScale::rowsWithin(int from, int to) const
{
    // Both ends of a row's span grow with the row.
    const auto firstAtOrPast = [this](int bound, auto end) {
        int low = 0, high = m_to.height();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if ((this->*end)(mid) < bound)
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    };
    const int first = firstAtOrPast(from, &SmoothScale::firstRow);
    const int last = firstAtOrPast(to + 1, &SmoothScale::endRow);
    return { first, std::max(first, last) };
}

void SmoothScale::rows(const uchar *source, qsizetype sourceStride, uchar *out, qsizetype outStride,
    int first, int last) const
{
    if (!m_usable || first >= last)
        return;
    const int width = m_to.width();
    const auto size = static_cast<size_t>(width);
    // Across sums of the last two source rows, kept: the next result row
    // mostly begins on the row where this one ended. Down the rows they
    // are used as a 16th when weighted across too, so that the sums
    // stay within 32 bits.
    const int shift = m_x.same || m_y.same ? 0 : 4;
    std::vector<Lanes> buffers[2] = { std::vector<Lanes>(size), std::vector<Lanes>(size) };
    int held[2] = { -1, -1 };
    int older = 0;
    const auto across = [&](int row) -> const Lanes * {
        for (int k = 0; k < 2; ++k) {
            if (held[k] == row) {
                older = 1 - k;
                return buffers[k].data();
            }
        }
        Lanes *into = buffers[older].data();
        held[older] = row;
        older = 1 - older;
        const auto *line = reinterpret_cast<const uint32_t *>(source + sourceStride * row);
        if (m_x.same) {
            for (int x = 0; x < width; ++x)
                into[x] = lanes(line[x]);
            return into;
        }
        for (int x = 0; x < width; ++x) {
            const uint32_t *p = line + m_x.start[size_t(x)];
            const int *w = m_x.weights.data() + m_x.taps[size_t(x)];
            const int n = m_x.count(x);
            // Two taps at a time; every pixel has two at least.
            Lanes s = weighted(p[0], p[1], w[0], w[1]);
            int t = 2;
            for (; t + 1 < n; t += 2)
                s += weighted(p[t], p[t + 1], w[t], w[t + 1]);
            if (t < n)
                s += weighted(p[t], 0, w[t], 0);
            into[x] = s >> shift;
        }
        return into;
    };
    std::vector<Lanes> sum(size);
    const int down = m_x.same || m_y.same ? 14 : 24;
    for (int y = first; y < last; ++y) {
        auto *line = reinterpret_cast<uint32_t *>(out + outStride * y);
        if (m_y.same) {
            const Lanes *h = across(y);
            for (int x = 0; x < width; ++x)
                line[x] = pixel(h[x] >> down);
            continue;
        }
        const int *w = m_y.weights.data() + m_y.taps[size_t(y)];
        const int n = m_y.count(y);
        const int top = m_y.start[size_t(y)];
        // The rows before the last two summed first, the last two then
        // written at once.
        for (int t = 0; t < n - 2; ++t) {
            const Lanes *h = across(top + t);
            for (int x = 0; x < width; ++x)
                sum[size_t(x)] = (t == 0 ? Lanes {} : sum[size_t(x)]) + times(h[x], w[t]);
        }
        const Lanes *a = across(top + n - 2);
        const Lanes *b = across(top + n - 1);
        const int wa = w[n - 2], wb = w[n - 1];
        if (n == 2) {
            for (int x = 0; x < width; ++x)
                line[x] = pixel((times(a[x], wa) + times(b[x], wb)) >> down);
        } else {
            for (int x = 0; x < width; ++x)
                line[x] = pixel((sum[size_t(x)] + times(a[x], wa) + times(b[x], wb)) >> down);
        }
    }
}
