#include "windows/pickers/AlignmentPreview.h"

#include <QImage>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>
#include <string>

namespace modAlignmentPreview {

namespace {

constexpr QRgb kPaper = 0xFFFFFFFFu;

uint32_t div255(uint32_t v)
{
    v += 128u;
    return (v + (v >> 8)) >> 8;
}

// One channel: PDF 2's value inverted and mapped, multiplied by PDF 1's at half
// strength, as the kit's multiply blend at opacity 0.5 does it.
uint32_t blended(uint32_t pdf1, uint32_t pdf2, const qv::ChannelTable &mapping)
{
    const uint32_t s = mapping[255u - pdf2];
    const uint32_t product = div255(s * pdf1);
    return (s * 128u + product * 128u + 128u) >> 8;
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

// One pass over the preview's pixels: each picture's pixel is read where its shift
// puts it (paper where it has none), so no shifted copies, conversions or effect
// runs are made; the arithmetic is the kit's invert, map and multiply blend, looked
// up per pair of channel values.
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
    // [pdf1 value][pdf2 value], kept for the next preview of the same tone table.
    static thread_local qv::ChannelTable tableFor{};
    static thread_local std::vector<uint8_t> table;
    if (table.empty() || tableFor != mapping) {
        table.assign(256 * 256, 0);
        for (uint32_t v1 = 0; v1 < 256; ++v1)
            for (uint32_t v2 = 0; v2 < 256; ++v2)
                table[v1 * 256 + v2] = uint8_t(blended(v1, v2, mapping));
        tableFor = mapping;
    }
    const uint8_t *t = table.data();
    const auto mix = [t](QRgb p1, QRgb p2) {
        return 0xFF000000u | uint32_t(t[(p1 >> 16 & 255u) * 256 + (p2 >> 16 & 255u)]) << 16 |
               uint32_t(t[(p1 >> 8 & 255u) * 256 + (p2 >> 8 & 255u)]) << 8 | t[(p1 & 255u) * 256 + (p2 & 255u)];
    };
    const QRgb paper = mix(kPaper, kPaper);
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
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Most of a region is paper in both pictures: that pair has one answer.
        for (int x = 0; x < w; ++x) {
            const QRgb p1 = rowA[size_t(x)], p2 = rowB[size_t(x)];
            o[x] = (p1 & p2 & 0x00FFFFFFu) == 0x00FFFFFFu ? paper : mix(p1, p2);
        }
    }
    return out;
}

}  // namespace modAlignmentPreview
