#pragma once
// The per-row loops of the comparer. Each decides, for one row, which pixels
// changed (a flag of 0 or 1 per pixel); counting, masking and writing the
// result are separate passes over the flags. Keeping every loop free of
// branches and calls lets g++ vectorise it.
#include "platform/rawbitmap/PixelWords.h"
#include "platform/rawbitmap/UnequalPixels.h"

#include <cstdint>
#include <cstring>

namespace ostrel::rows {

using qv::countUnequalPixels;
using qv::u32_unaligned;

// Where red, green, blue and alpha sit in a pixel word; alphaForce is 255 when
// the bitmap has no alpha channel (alpha then reads as opaque).
struct WordLayout {
    uint32_t r, g, b, a;
    uint32_t alphaForce;
};

// Rows are read as words (u32_unaligned, or scratch words for three-byte
// pixels) or in place as 16-bit or 8-bit pixels (u16_unaligned, uint8_t):
// each element converts to the pixel word.

// Exact, both bitmaps in the same format: a pixel changed when its word differs.
template <class P>
inline void exactSameLayout(const P *w1, const P *w2, int64_t n, uint8_t *flags)
{
    for (int64_t x = 0; x < n; ++x)
        flags[x] = w1[x] != w2[x];
}

// Exact, formats of one colour space in different channel orders: channel k of
// p1 against channel k of p2; force2 is 255 for a channel p2 lacks.
inline void exactChannel(const u32_unaligned *w1, const u32_unaligned *w2, int64_t n, uint32_t s1, uint32_t s2,
                         uint32_t force2, uint8_t *flags)
{
    for (int64_t x = 0; x < n; ++x) {
        const uint32_t a = (w1[x] >> s1) & 255u;
        const uint32_t b = ((w2[x] >> s2) & 255u) | force2;
        flags[x] |= a != b;
    }
}

// Colour distance of 8-bit pixels: changed when dR^2 + dG^2 + dB^2 >= (t + 1)^2,
// which equals trunc(sqrt(sum)) > t for every sum of 8-bit channels (the tests
// check this for all sums).
template <bool Premultiply, class P1, class P2>
inline void tolerance8(const P1 *w1, const P2 *w2, int64_t n, WordLayout l1, WordLayout l2, int32_t threshold,
                       uint8_t *flags)
{
    for (int64_t x = 0; x < n; ++x) {
        const uint32_t p = uint32_t(w1[x]), q = uint32_t(w2[x]);
        int32_t r1 = int32_t((p >> l1.r) & 255u), g1 = int32_t((p >> l1.g) & 255u), b1 = int32_t((p >> l1.b) & 255u);
        int32_t r2 = int32_t((q >> l2.r) & 255u), g2 = int32_t((q >> l2.g) & 255u), b2 = int32_t((q >> l2.b) & 255u);
        if constexpr (Premultiply) {
            const int32_t a1 = int32_t(((p >> l1.a) & 255u) | l1.alphaForce) + 1;
            const int32_t a2 = int32_t(((q >> l2.a) & 255u) | l2.alphaForce) + 1;
            r1 = (r1 * a1) >> 8;
            g1 = (g1 * a1) >> 8;
            b1 = (b1 * a1) >> 8;
            r2 = (r2 * a2) >> 8;
            g2 = (g2 * a2) >> 8;
            b2 = (b2 * a2) >> 8;
        }
        const int32_t dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
        flags[x] = (dr * dr + dg * dg + db * db) >= threshold;
    }
}

inline void applyMask8(const uint8_t *mask, int64_t n, uint8_t *flags)
{
    for (int64_t x = 0; x < n; ++x)
        flags[x] &= mask[x] != 255;
}

inline void applyMask16(const uint16_t *mask, int64_t n, uint8_t *flags)
{
    for (int64_t x = 0; x < n; ++x)
        flags[x] &= mask[x] != 65535;
}

inline int64_t countFlags(const uint8_t *flags, int64_t n)
{
    uint32_t count = 0;  // a row has at most 2^20 pixels
    for (int64_t x = 0; x < n; ++x)
        count += flags[x];
    return count;
}

// Result rows: the colour table entries under the result's byte positions.
inline void writeGray(const uint8_t *flags, int64_t n, uint8_t found, uint8_t notFound, uint8_t *out)
{
    const uint8_t diff = found ^ notFound;
    for (int64_t x = 0; x < n; ++x)
        out[x] = notFound ^ (uint8_t(-flags[x]) & diff);
}

inline void writeRgb(const uint8_t *flags, int64_t n, const uint8_t found[3], const uint8_t notFound[3], uint8_t *out)
{
    const uint8_t n0 = notFound[0], n1 = notFound[1], n2 = notFound[2];
    const uint8_t d0 = found[0] ^ n0, d1 = found[1] ^ n1, d2 = found[2] ^ n2;
    for (int64_t x = 0; x < n; ++x) {
        const uint8_t m = uint8_t(-flags[x]);
        out[3 * x] = n0 ^ (m & d0);
        out[3 * x + 1] = n1 ^ (m & d1);
        out[3 * x + 2] = n2 ^ (m & d2);
    }
}

inline void writeWords(const uint8_t *flags, int64_t n, uint32_t found, uint32_t notFound, u32_unaligned *out)
{
    const uint32_t diff = found ^ notFound;
    for (int64_t x = 0; x < n; ++x)
        out[x] = notFound ^ ((0u - uint32_t(flags[x])) & diff);
}

}  // namespace ostrel::rows
