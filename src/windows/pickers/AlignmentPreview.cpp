#include "windows/pickers/AlignmentPreview.h"

#include <QImage>
#include <algorithm>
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

// The usual tone table (128 + i div 2) applied to the inverted value: worked out, as
// a lookup a byte would cost more than the whole blend.
uint32_t usualMapped(uint32_t v) { return 128u + ((255u - v) >> 1); }

// A row of the preview from PDF 1's pixels and PDF 2's, which are either raw (the
// usual table is applied here) or already mapped. Every pixel is blended, paper
// included: a test for paper costs more in mispredicted branches at the edges of the
// glyphs than the blend it saves.
void blendRow(const QRgb *pdf1, const QRgb *pdf2, bool pdf2Raw, QRgb *out, int w)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), opaque = _mm_set1_epi32(int(kOpaque));
    const __m128i ones = _mm_set1_epi8(char(0xFF)), low7 = _mm_set1_epi8(0x7F), top = _mm_set1_epi8(char(0x80));
    const auto product = [&](__m128i a, __m128i s) {  // div255(s * a) in 16-bit lanes
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, s), half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= w; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pdf1 + x));
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pdf2 + x));
        if (pdf2Raw)  // each byte: 0x80 | (~v >> 1)
            s = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(_mm_xor_si128(s, ones), 1), low7), top);
        const __m128i p = _mm_packus_epi16(product(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(s, zero)),
                                           product(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(s, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_or_si128(_mm_avg_epu8(s, p), opaque));
    }
#endif
    for (; x < w; ++x) {
        const QRgb a = pdf1[x], b = pdf2[x];
        const auto channel = [&](int shift) {
            const uint32_t v = b >> shift & 255u;
            return blended(a >> shift & 255u, pdf2Raw ? usualMapped(v) : v) << shift;
        };
        out[x] = kOpaque | channel(16) | channel(8) | channel(0);
    }
}

// Row y of the picture as the preview's row sees it, shifted by dx: the picture's own
// pixels where they cover the whole row, else a copy in `scratch` with paper where
// the picture has none. `copy` asks for the copy in any case.
const QRgb *shiftedRow(const QImage &picture, int y, int dx, int w, std::vector<QRgb> &scratch, bool copy)
{
    const bool inside = y >= 0 && y < picture.height();
    const int x0 = std::clamp(-dx, 0, w), x1 = std::clamp(picture.width() - dx, x0, w);
    const auto *source = inside ? reinterpret_cast<const QRgb *>(picture.constScanLine(y)) : nullptr;
    if (source && x0 == 0 && x1 == w && !copy)
        return source + dx;
    std::fill(scratch.begin(), scratch.end(), kPaper);
    if (source)
        std::copy_n(source + x0 + dx, x1 - x0, scratch.begin() + x0);
    return scratch.data();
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
    const bool usualTable = mapping == fiftyPercentMapping();
    std::vector<QRgb> rowA(static_cast<size_t>(w)), rowB(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const QRgb *pdf1 = shiftedRow(a, y + offset1.y(), offset1.x(), w, rowA, false);
        const QRgb *pdf2 = shiftedRow(b, y + offset2.y(), offset2.x(), w, rowB, !usualTable);
        if (!usualTable)
            for (QRgb &p : rowB)
                p = qRgb(mapping[255 - qRed(p)], mapping[255 - qGreen(p)], mapping[255 - qBlue(p)]);
        blendRow(pdf1, pdf2, usualTable, reinterpret_cast<QRgb *>(out.scanLine(y)), w);
    }
    return out;
}

}  // namespace modAlignmentPreview
