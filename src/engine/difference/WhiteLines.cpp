#include "engine/difference/WhiteLines.h"

#include <cstring>
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

namespace modDifference::white {

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

std::uint32_t pixelAt(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One pixel of each run: white in both when alike; false when they differ.
bool pixelAlikeMadeWhite(std::uint8_t *a, std::uint8_t *b)
{
    const std::uint32_t pa = pixelAt(a), pb = pixelAt(b);
    if (pa != pb)
        return false;
    if (pa != kWhitePixel) {
        std::memcpy(a, &kWhitePixel, 4);
        std::memcpy(b, &kWhitePixel, 4);
    }
    return true;
}

#ifdef __SSE4_1__
struct Line {
    __m128i v[4];
    explicit Line(const std::uint8_t *p)
    {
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

// -1: the lines differ; 0: alike and white; 1: alike, not white.
int compareLines(const std::uint8_t *a, const std::uint8_t *b)
{
    const Line la(a), lb(b);
    const __m128i x = _mm_or_si128(_mm_or_si128(_mm_xor_si128(la.v[0], lb.v[0]), _mm_xor_si128(la.v[1], lb.v[1])),
                                   _mm_or_si128(_mm_xor_si128(la.v[2], lb.v[2]), _mm_xor_si128(la.v[3], lb.v[3])));
    if (!_mm_testz_si128(x, x))
        return -1;
    return la.white() ? 0 : 1;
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
    return lineWhite(a) ? 0 : 1;
}
#endif

}  // namespace

void whiten(std::uint8_t *p, std::size_t n)
{
    std::uint8_t *const end = p + n;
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

bool whitenEqual(std::uint8_t *a, std::uint8_t *b, std::size_t n)
{
    std::uint8_t *const end = a + n;
    bool differ = false;
    while (end - a >= 4 && (reinterpret_cast<std::uintptr_t>(a) & 63) != 0) {
        differ |= !pixelAlikeMadeWhite(a, b);
        a += 4;
        b += 4;
    }
    for (; end - a >= 64; a += 64, b += 64) {
        const int c = compareLines(a, b);
        if (c < 0) {
            differ = true;
        } else if (c > 0) {
            storeWhite(a);
            storeWhite(b);
        }
    }
    for (; end - a >= 4; a += 4, b += 4)
        differ |= !pixelAlikeMadeWhite(a, b);
    return differ;
}

}  // namespace modDifference::white
