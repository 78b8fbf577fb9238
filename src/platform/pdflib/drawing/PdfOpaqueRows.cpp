#include "platform/pdflib/drawing/PdfOpaqueRows.h"

#include <cstring>
#ifdef __SSSE3__
#include <tmmintrin.h>
#endif

namespace pdflib::detail {

namespace {

// The pixels of a row up to its last one that is not white; the rest are white.
int64_t drawnPixels(const unsigned char *row, int64_t width)
{
    int64_t end = width * 3;  // bytes
#ifdef __SSSE3__
    const __m128i white = _mm_set1_epi8(char(0xFF));
    while (end >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + end - 16));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, white)) != 0xFFFF)
            break;
        end -= 16;
    }
#endif
    while (end > 0 && row[end - 1] == 0xFF)
        --end;
    return (end + 2) / 3;
}

void spreadPixel(unsigned char *row, int64_t x)
{
    const unsigned char *from = row + x * 3;
    const unsigned char pixel[4] = {from[2], from[1], from[0], 0xFF};
    std::memcpy(row + x * 4, pixel, 4);
}

// From the right, so that no pixel's four bytes land on three not read yet: pixel x
// is read from [3x, 3x + 3) and written to [4x, 4x + 4), past every pixel before it.
void spreadRow(unsigned char *row, int64_t pixels)
{
    int64_t x = pixels;
#ifdef __SSSE3__
    // Four pixels at once: the 16 bytes read from 3x hold them and a pixel's worth
    // after, left out by the shuffle, which lies within the row's four bytes a pixel
    // (x + 4 <= pixels, so 3x + 16 <= 4 * pixels); the stores to [4x, 4x + 16) reach
    // none of the bytes before 3x.
    const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    while (x >= 4) {
        x -= 4;
        const __m128i rgb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x * 4), _mm_or_si128(_mm_shuffle_epi8(rgb, order), opaque));
    }
#endif
    while (x > 0)
        spreadPixel(row, --x);
}

}  // namespace

void spreadOpaqueRows(unsigned char *samples, int64_t width, int64_t rows, int64_t stride)
{
    for (int64_t y = 0; y < rows; ++y) {
        unsigned char *row = samples + y * stride;
        spreadRow(row, drawnPixels(row, width));
    }
}

}  // namespace pdflib::detail
