#pragma once
// Counting the pixels of two runs of one format that differ in some byte: the
// comparer's exact count, and the all-pages check's, which makes its bands white in
// the same pass. A row that differs mostly differs in a few places (a line of text
// moved), so pixels are looked at several together first.
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qv {

// How many of the n pixels of `Bytes` bytes differ in some byte, eight at a time.
template <int Bytes>
inline int64_t countUnequalPixels(const uint8_t *r1, const uint8_t *r2, int64_t n)
{
    constexpr size_t kRun = 8 * size_t(Bytes);
    int64_t count = 0, x = 0;
    for (; n - x >= 8; x += 8) {
        const uint8_t *a = r1 + x * Bytes, *b = r2 + x * Bytes;
        if (std::memcmp(a, b, kRun) == 0)
            continue;
        for (int i = 0; i < 8; ++i)
            count += std::memcmp(a + i * Bytes, b + i * Bytes, Bytes) != 0;
    }
    for (; x < n; ++x)
        count += std::memcmp(r1 + x * Bytes, r2 + x * Bytes, Bytes) != 0;
    return count;
}

#ifdef __SSE2__
// Of sixteen three-byte pixels (48 bytes), how many differ: the bytes that differ as
// 48 bits, a pixel differing where any of its three does, counted on its first bit.
inline int unequalOfSixteen3(const uint8_t *a, const uint8_t *b)
{
    constexpr uint64_t kFirstBytes = 0x249249249249ull;  // bits 0, 3, ..., 45
    const auto equalBytes = [](const uint8_t *x, const uint8_t *y) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y));
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(u, v))));
    };
    const uint64_t equal = equalBytes(a, b) | equalBytes(a + 16, b + 16) << 16 | equalBytes(a + 32, b + 32) << 32;
    const uint64_t differ = ~equal & 0xFFFFFFFFFFFFull;
    return differ == 0 ? 0 : __builtin_popcountll((differ | differ >> 1 | differ >> 2) & kFirstBytes);
}

inline int64_t countUnequalPixels3(const uint8_t *r1, const uint8_t *r2, int64_t n)
{
    int64_t count = 0, x = 0;
    for (; n - x >= 16; x += 16)
        count += unequalOfSixteen3(r1 + x * 3, r2 + x * 3);
    return count + countUnequalPixels<3>(r1 + x * 3, r2 + x * 3, n - x);
}
#endif

inline int64_t countUnequalPixels(const uint8_t *r1, const uint8_t *r2, int64_t n, int bytes)
{
    switch (bytes) {
    case 1:
        return countUnequalPixels<1>(r1, r2, n);
    case 2:
        return countUnequalPixels<2>(r1, r2, n);
    case 3:
#ifdef __SSE2__
        return countUnequalPixels3(r1, r2, n);
#else
        return countUnequalPixels<3>(r1, r2, n);
#endif
    default:
        return countUnequalPixels<4>(r1, r2, n);
    }
}

}  // namespace qv
