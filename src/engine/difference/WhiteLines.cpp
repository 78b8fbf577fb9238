/*
 * Compares two runs of pixels and turns them white in the same pass, working in 64-byte lines with
 * single bytes or pixels at the ends. whitenEqual clears what is alike and keeps what differs for
 * a later count, while the two counting functions count first and then clear both runs completely.
 * The vector and plain variants of the line helpers give the same answers, so the loops above them
 * do not depend on the instruction set.
 */
#include "engine/difference/WhiteLines.h"

#include "platform/rawbitmap/UnequalPixels.h"

#include <cstring>
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace modDifference::white {

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

std::uint32_t pixelAt(const std::uint8_t *p)
{
    // Copying the bytes keeps the read valid at an address that is not a multiple of four.
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One pixel of each run (of `bytes` bytes, 3 or 4): white in both when alike; false
// when they differ.
bool pixelAlikeMadeWhite(std::uint8_t *a, std::uint8_t *b, std::size_t bytes)
{
    if (bytes == 4) {
        const std::uint32_t pa = pixelAt(a), pb = pixelAt(b);
        if (pa != pb)
            return false;
        if (pa != kWhitePixel) {
            std::memcpy(a, &kWhitePixel, 4);
            std::memcpy(b, &kWhitePixel, 4);
        }
        return true;
    }
    if (std::memcmp(a, b, bytes) != 0)
        return false;
    // The AND of the three bytes is 0xFF only when each of them is, so a pixel that is already
    // white is not written.
    if ((a[0] & a[1] & a[2]) != 0xFF) {
        std::memset(a, 0xFF, bytes);
        std::memset(b, 0xFF, bytes);
    }
    return true;
}

#ifdef __SSE4_1__
struct Line {
    __m128i v[4];
    explicit Line(const std::uint8_t *p)
    {
        // The loads are the unaligned kind because callers align at most one of the two runs.
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
    }
    bool white() const
    {
        return _mm_test_all_ones(_mm_and_si128(_mm_and_si128(v[0], v[1]), _mm_and_si128(v[2], v[3])));
    }
};

void storeWhite(std::uint8_t *p)
{
    const __m128i ones = _mm_set1_epi8(char(0xFF));
    for (int i = 0; i < 4; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * i), ones);
}

bool lineWhite(const std::uint8_t *p) { return Line(p).white(); }

// -1: the lines differ; 0: alike and white; 1: alike, not white. Kept in the loops
// that call it, so that its loads stay in registers.
[[gnu::always_inline]] inline int compareLines(const std::uint8_t *a, const std::uint8_t *b)
{
    const auto at = [](const std::uint8_t *p, int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
    };
    const __m128i a0 = at(a, 0), a1 = at(a, 1), a2 = at(a, 2), a3 = at(a, 3);
    // XOR leaves zero bits where the runs agree, and OR gathers the four parts, so x is zero only
    // when all 64 bytes are alike.
    const __m128i x = _mm_or_si128(_mm_or_si128(_mm_xor_si128(a0, at(b, 0)), _mm_xor_si128(a1, at(b, 1))),
                                   _mm_or_si128(_mm_xor_si128(a2, at(b, 2)), _mm_xor_si128(a3, at(b, 3))));
    if (!_mm_testz_si128(x, x))
        return -1;
    return _mm_test_all_ones(_mm_and_si128(_mm_and_si128(a0, a1), _mm_and_si128(a2, a3))) ? 0 : 1;
}
#else
void storeWhite(std::uint8_t *p) { std::memset(p, 0xFF, 64); }

bool lineWhite(const std::uint8_t *p)
{
    std::uint64_t w[8];
    std::memcpy(w, p, 64);
    return (w[0] & w[1] & w[2] & w[3] & w[4] & w[5] & w[6] & w[7]) == ~std::uint64_t(0);
}

int compareLines(const std::uint8_t *a, const std::uint8_t *b)
{
    if (std::memcmp(a, b, 64) != 0)
        return -1;
    // The lines are known to be equal here, so testing one of them answers for both.
    return lineWhite(a) ? 0 : 1;
}
#endif

}  // namespace

void whiten(std::uint8_t *p, std::size_t n)
{
    std::uint8_t *const end = p + n;
    // Single bytes lead up to a 64-byte boundary, so that the loop below tests and writes whole
    // cache lines. With p 40 bytes past a boundary and n = 200, 24 bytes go singly, then two
    // lines, then the last 48 bytes singly.
    while (p < end && (reinterpret_cast<std::uintptr_t>(p) & 63) != 0) {
        if (*p != 0xFF)
            *p = 0xFF;
        ++p;
    }
    for (; end - p >= 64; p += 64) {
        if (!lineWhite(p))
            storeWhite(p);
    }
    for (; p < end; ++p) {
        if (*p != 0xFF)
            *p = 0xFF;
    }
}

namespace {

// whitenEqual over pixels of `Bytes` bytes, a block of `Lines` lines holding whole
// pixels: one line of four-byte pixels, three of three-byte ones.
template <std::size_t Bytes, std::size_t Lines>
bool whitenEqualBlocks(std::uint8_t *a, std::uint8_t *b, std::size_t n)
{
    std::uint8_t *const end = a + n;
    bool differ = false;
    // Only a is brought to a line boundary; b may lie anywhere. The steps are whole pixels, so a
    // four-byte run whose start is not a multiple of four never reaches a boundary and is handled
    // here pixel by pixel to its end.
    while (std::size_t(end - a) >= Bytes && (reinterpret_cast<std::uintptr_t>(a) & 63) != 0) {
        // The call stands on the right of |=, which does not short-circuit, so pixels after the
        // first difference are still made white.
        differ |= !pixelAlikeMadeWhite(a, b, Bytes);
        a += Bytes;
        b += Bytes;
    }
    // Three-byte pixels straddle lines: the one at bytes 63 to 65 lies in two. Whitening an alike
    // line beside a differing one could change part of a differing pixel, so the whole block of
    // 192 bytes (64 pixels) is kept as soon as one of its lines differs.
    constexpr std::size_t kBlock = 64 * Lines;
    for (; std::size_t(end - a) >= kBlock; a += kBlock, b += kBlock) {
        int c[Lines];
        bool alike = true;
        for (std::size_t i = 0; i < Lines; ++i) {
            c[i] = compareLines(a + 64 * i, b + 64 * i);
            alike &= c[i] >= 0;
        }
        if (!alike) {
            differ = true;
            continue;
        }
        for (std::size_t i = 0; i < Lines; ++i)
            if (c[i] > 0) {
                storeWhite(a + 64 * i);
                storeWhite(b + 64 * i);
            }
    }
    for (; std::size_t(end - a) >= Bytes; a += Bytes, b += Bytes)
        differ |= !pixelAlikeMadeWhite(a, b, Bytes);
    return differ;
}

}  // namespace

bool whitenEqual(std::uint8_t *a, std::uint8_t *b, std::size_t n, std::size_t pixelBytes)
{
    // Any pixel size other than 3 is taken as 4.
    return pixelBytes == 3 ? whitenEqualBlocks<3, 3>(a, b, n) : whitenEqualBlocks<4, 1>(a, b, n);
}

namespace {

#ifdef __SSE2__
// 48 bytes made white unless they are: a line left white stays clean.
void whiten48(std::uint8_t *p)
{
    const __m128i ones = _mm_set1_epi8(char(0xFF));
    __m128i v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
    const __m128i all = _mm_and_si128(_mm_and_si128(v[0], v[1]), v[2]);
    // The mask has one bit for each of the 16 byte positions, so 0xFFFF means that all 48 bytes
    // are 0xFF.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) == 0xFFFF)
        return;
    for (int i = 0; i < 3; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * i), ones);
}
#endif

bool far3(const std::uint8_t *a, const std::uint8_t *b, std::int64_t threshold)
{
    const int dr = int(a[0]) - int(b[0]), dg = int(a[1]) - int(b[1]), db = int(a[2]) - int(b[2]);
    // The threshold itself counts as far: at 9, differences of 2, 2, 0 (sum 8) are not counted and
    // 2, 2, 1 (sum 9) are. The sum is at most 3 * 255 * 255 = 195075, which fits an int.
    return std::int64_t(dr * dr + dg * dg + db * db) >= threshold;
}

}  // namespace

std::int64_t countFarLeavingWhite3(std::uint8_t *a, std::uint8_t *b, std::size_t n, std::int64_t threshold)
{
    std::int64_t count = 0;
    std::size_t at = 0;
#ifdef __SSE2__
    // Sixteen pixels of the same bytes are at no distance: only those that differ are
    // measured, and at a threshold of 1 every one that differs counts.
    for (; n - at >= 48; at += 48) {
        // The block has to be measured before whiten48 clears it, since nothing is left to compare
        // afterwards.
        const int unequal = qv::unequalOfSixteen3(a + at, b + at);
        if (unequal != 0 && threshold <= 1)
            count += unequal;
        else if (unequal != 0)
            for (std::size_t p = 0; p < 48; p += 3)
                count += far3(a + at + p, b + at + p, threshold);
        whiten48(a + at);
        whiten48(b + at);
    }
#endif
    for (std::size_t p = at; p + 3 <= n; p += 3)
        count += far3(a + p, b + p, threshold);
    // at is where the vector loop stopped, or 0 without SSE2, so this clears exactly the bytes not
    // yet white, after the loop above has counted them.
    whiten(a + at, n - at);
    whiten(b + at, n - at);
    return count;
}

std::int64_t countUnequalLeavingWhite(std::uint8_t *a, std::uint8_t *b, std::size_t n, std::size_t pixelBytes)
{
    // Three bytes that differ at all lie at a squared distance of 1 or more.
    if (pixelBytes == 3)
        return countFarLeavingWhite3(a, b, n, 1);
    const std::int64_t count = qv::countUnequalPixels(a, b, std::int64_t(n / pixelBytes), int(pixelBytes));
    whiten(a, n);
    whiten(b, n);
    return count;
}

}  // namespace modDifference::white
