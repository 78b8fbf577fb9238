#include "windows/pickers/AlignmentPreview.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace modAlignmentPreview {

namespace {

constexpr QRgb kPaper = 0xFFFFFFFFu;
constexpr QRgb kOpaque = 0xFF000000u;

uint32_t div255(uint32_t v)
{
    v += 128u;
    return (v + (v >> 8)) >> 8;
}

// One channel: s is PDF 2's value inverted and mapped; it is multiplied by PDF 1's
// value at half strength, as the kit's multiply blend at opacity 0.5 does it:
// (s * 128 + product * 128 + 128) >> 8, which is the mean of s and the product,
// rounded up.
uint32_t blended(uint32_t pdf1, uint32_t s) { return (s + div255(s * pdf1) + 1u) >> 1; }

// A row of the preview from PDF 1's pixels and PDF 2's mapped ones. Every pixel is
// blended, paper included: a test for paper costs more in mispredicted branches at
// the edges of the glyphs than the blend it saves.
void blendRow(const QRgb *pdf1, const QRgb *mapped2, QRgb *out, int w)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), opaque = _mm_set1_epi32(int(kOpaque));
    const auto product = [&](__m128i a, __m128i s) {  // div255(s * a) in 16-bit lanes
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, s), half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= w; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pdf1 + x));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mapped2 + x));
        const __m128i p = _mm_packus_epi16(product(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(s, zero)),
                                           product(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(s, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_or_si128(_mm_avg_epu8(s, p), opaque));
    }
#endif
    for (; x < w; ++x) {
        const QRgb a = pdf1[x], s = mapped2[x];
        out[x] = kOpaque | blended(a >> 16 & 255u, s >> 16 & 255u) << 16 | blended(a >> 8 & 255u, s >> 8 & 255u) << 8 |
                 blended(a & 255u, s & 255u);
    }
}

// PDF 2's row, in place, through the inverted tone table: each channel v becomes
// table[255 - v]. The usual table (128 + i div 2) is worked out rather than looked up:
// one lookup a byte would cost more than the whole blend.
void mapRow(QRgb *row, int w, const std::array<uint8_t, 256> &inverted, bool usualTable)
{
    auto *bytes = reinterpret_cast<uint8_t *>(row);
    const int n = w * 4;
    int i = 0;
#if defined(__SSE2__)
    if (usualTable) {
        const __m128i ones = _mm_set1_epi8(char(0xFF)), low7 = _mm_set1_epi8(0x7F), top = _mm_set1_epi8(char(0x80));
        for (; i + 16 <= n; i += 16) {
            auto *at = reinterpret_cast<__m128i *>(bytes + i);
            const __m128i halved = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(_mm_loadu_si128(at), ones), 1), low7);
            _mm_storeu_si128(at, _mm_or_si128(halved, top));
        }
    }
#endif
    for (; i < n; ++i)
        bytes[i] = inverted[bytes[i]];
}

QImage asRgb32(const QImage &picture)
{
    return picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

qv::ChannelTable fiftyPercentMapping()
{
    qv::ChannelTable table{};
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(128 + i / 2);
    return table;
}

// One pass over the preview's rows: each picture's row is read where its shift puts
// it (paper where it has none), so no shifted copies, conversions or effect runs are
// made; the arithmetic is the kit's invert, map and multiply blend.
QImage build(const QImage &pic1, QPoint offset1, const QImage &pic2, QPoint offset2, const qv::ChannelTable &mapping,
             QImage reuse)
{
    if (pic1.isNull() || pic2.isNull())
        return {};
    const QImage a = asRgb32(pic1), b = asRgb32(pic2);
    const int w = a.width(), h = a.height();
    QImage out = reuse.size() == QSize(w, h) && reuse.format() == QImage::Format_RGB32 ? std::move(reuse)
                                                                                      : QImage(w, h, QImage::Format_RGB32);
    if (out.isNull())
        throw std::runtime_error("createAlignmentPic - no picture of " + std::to_string(w) + " x " +
                                 std::to_string(h));
    std::array<uint8_t, 256> invertedMapping{};
    for (size_t v = 0; v < 256; ++v)
        invertedMapping[v] = mapping[255 - v];
    const bool usualTable = mapping == fiftyPercentMapping();
    // The columns where each picture has pixels.
    const int a0 = std::clamp(-offset1.x(), 0, w), a1 = std::clamp(a.width() - offset1.x(), a0, w);
    const int b0 = std::clamp(-offset2.x(), 0, w), b1 = std::clamp(b.width() - offset2.x(), b0, w);
    std::vector<QRgb> rowA(static_cast<size_t>(w)), rowB(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const int ya = y + offset1.y(), yb = y + offset2.y();
        std::fill(rowA.begin(), rowA.end(), kPaper);
        std::fill(rowB.begin(), rowB.end(), kPaper);
        if (ya >= 0 && ya < a.height())
            std::copy_n(reinterpret_cast<const QRgb *>(a.constScanLine(ya)) + a0 + offset1.x(), a1 - a0, rowA.begin() + a0);
        if (yb >= 0 && yb < b.height())
            std::copy_n(reinterpret_cast<const QRgb *>(b.constScanLine(yb)) + b0 + offset2.x(), b1 - b0, rowB.begin() + b0);
        mapRow(rowB.data(), w, invertedMapping, usualTable);
        blendRow(rowA.data(), rowB.data(), reinterpret_cast<QRgb *>(out.scanLine(y)), w);
    }
    return out;
}

}  // namespace modAlignmentPreview
