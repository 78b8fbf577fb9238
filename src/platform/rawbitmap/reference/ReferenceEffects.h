/*
 * Computes grey conversion, blending, table mapping, inversion and scaling, each returned as a new
 * bitmap with the source left as it was. Blending, mapping and inverting start from a clone, so
 * the pixels and channels they skip keep their source values; grey conversion and scaling fill a
 * fresh bitmap. The helpers at the top hold the rounding rules that the effects share. Channels
 * are read as single bytes, except in the inversion, which follows the depth of the format.
 */
#pragma once
// REFERENCE IMPLEMENTATIONS, for tests and benchmarks only: the raw-bitmap
// effects written plainly, one pixel and one channel at a time on one thread.
// The optimised effects must give results identical to these.
#include "platform/rawbitmap/Effects.h"
#include "platform/rawbitmap/RawBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace qv::reference {

inline uint32_t refLuma(uint32_t r, uint32_t g, uint32_t b)
{
    // The three weights add up to 65536, so a grey pixel keeps its value, and 32768 is the half
    // that rounds to nearest.
    return (r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16;
}

inline uint32_t refRound255(uint32_t v)
{
    return (v + 127u) / 255u;  // nearest integer to v / 255, halves never occur for these products
}

inline uint8_t refCmyk(uint8_t c, uint8_t kByte)
{
    const float k = float(kByte) / 255.0f;
    // The result is cut, not rounded. A black byte of 255 gives 0 for any ink, and no ink with no
    // black gives 255.
    return uint8_t(int((1.0f - (float(c) / 255.0f * (1.0f - k) + k)) * 255.0f));
}

inline std::unique_ptr<RawBitmap> referenceGray(const RawBitmap &src, int method)
{
    const auto &f = src.info();
    auto out = RawBitmap::create(src.Width(), src.Height(), f.hasAlpha ? RawBitmapFormat::GrayAlpha8 : RawBitmapFormat::Gray8);
    for (int64_t y = 0; y < src.Height(); ++y) {
        for (int64_t x = 0; x < src.Width(); ++x) {
            const uint8_t *px = src.row(y) + x * f.pixelBytes;
            uint32_t r = px[f.red], g = px[f.green], b = px[f.blue];
            // In CMYK the bytes at red, green and blue are amounts of ink, so they are turned into
            // light before the grey is taken.
            if (f.colorSpace == ColorSpaceCMYK) {
                r = refCmyk(px[f.red], px[f.black]);
                g = refCmyk(px[f.green], px[f.black]);
                b = refCmyk(px[f.blue], px[f.black]);
            }
            uint8_t *o = out->row(y) + x * out->PixelBytes();
            // The plain mean rounds down while luma rounds to nearest: pure red gives 85 by method
            // 0 and 76 by luma.
            o[0] = uint8_t(method == 0 ? (r + g + b) / 3 : refLuma(r, g, b));
            if (f.hasAlpha)
                o[1] = px[f.alpha];
        }
    }
    return out;
}

inline std::unique_ptr<RawBitmap> referenceBlend(const RawBitmap &src, const BlendEffectRaw &e)
{
    auto out = src.clone();
    // The fill bitmap must be set, as it is used without a check; the mask is optional.
    const RawBitmap &fill = *e.FillBitmap;
    const auto &fs = src.info();
    const auto &ff = fill.info();
    // Floor takes -0.5 to -1 where a cast would give 0, so fractions move the fill the same way on
    // both sides of the origin.
    const int64_t ox = int64_t(std::floor(e.Location.X)), oy = int64_t(std::floor(e.Location.Y));
    // Opacity runs to 256, not 255, so that full opacity replaces the source exactly in the
    // division by 256 below.
    const uint32_t alpha = uint32_t(std::lround(std::clamp(e.Opacity, 0.0, 1.0) * 256.0));
    for (int64_t y = 0; y < src.Height(); ++y) {
        for (int64_t x = 0; x < src.Width(); ++x) {
            const int64_t fx = x - ox, fy = y - oy;
            if (fx < 0 || fy < 0 || fx >= fill.Width() || fy >= fill.Height())
                continue;
            const uint8_t *sp = src.row(y) + x * fs.pixelBytes;
            const uint8_t *fp = fill.row(fy) + fx * ff.pixelBytes;
            uint8_t *op = out->row(y) + x * fs.pixelBytes;
            uint32_t fillRgb[3] = {fp[ff.red], fp[ff.green], fp[ff.blue]};
            // A grey source has a single tone to store, so a coloured fill is reduced to its luma
            // before blending.
            if (fs.colorSpace == ColorSpaceGray && ff.colorSpace != ColorSpaceGray)
                fillRgb[0] = fillRgb[1] = fillRgb[2] = refLuma(fillRgb[0], fillRgb[1], fillRgb[2]);
            uint32_t a = alpha;
            // Mask 0 lets the fill through at the full alpha and 255 blocks it: with alpha 256
            // they give (65280 + 127) / 255 = 256 and 127 / 255 = 0.
            if (e.FillMask)
                a = refRound255(alpha * (255u - e.FillMask->value(fx, fy)));
            const int pos[3] = {fs.red, fs.green, fs.blue};
            for (int i = 0; i < 3; ++i) {
                const uint32_t s = sp[pos[i]];
                // Multiplying by a white fill of 255 gives s back, and a black fill gives 0.
                const uint32_t blended = e.BlendMode == BlendEffectRaw::Multiply ? refRound255(s * fillRgb[i]) : fillRgb[i];
                // The 128 rounds to nearest: s = 100, blended = 201 and a = 128 give (12800 +
                // 25728 + 128) / 256 = 151.
                op[pos[i]] = uint8_t((s * (256u - a) + blended * a + 128u) / 256u);
            }
        }
    }
    return out;
}

inline std::unique_ptr<RawBitmap> referenceMap(const RawBitmap &src, const ChannelTable &r, const ChannelTable &g,
                                               const ChannelTable &b)
{
    auto out = src.clone();
    const auto &f = src.info();
    for (int64_t y = 0; y < src.Height(); ++y) {
        for (int64_t x = 0; x < src.Width(); ++x) {
            uint8_t *px = out->row(y) + x * f.pixelBytes;
            // Grey pixels go through the table r alone; g and b are not looked at.
            if (f.colorSpace == ColorSpaceGray) {
                px[f.red] = r[px[f.red]];
            } else {
                px[f.red] = r[px[f.red]];
                px[f.green] = g[px[f.green]];
                px[f.blue] = b[px[f.blue]];
            }
        }
    }
    return out;
}

inline std::unique_ptr<RawBitmap> referenceInvert(const RawBitmap &src)
{
    auto out = src.clone();
    const auto &f = src.info();
    const int bytesPerChannel = f.depth / 8;
    for (int64_t y = 0; y < src.Height(); ++y) {
        for (int64_t x = 0; x < src.Width(); ++x) {
            uint8_t *px = out->row(y) + x * f.pixelBytes;
            for (int k = 0; k < f.channels; ++k) {
                const int pos = f.positions[size_t(k)];
                if (f.hasAlpha && pos == f.alpha)
                    continue;
                // Inverting byte by byte also inverts a 16-bit value, in either byte order: 0x1234
                // becomes 0xEDCB, which is 65535 less the value.
                for (int b = 0; b < bytesPerChannel; ++b)
                    px[pos + b] = uint8_t(255 - px[pos + b]);
            }
        }
    }
    return out;
}

// The source pixels of target pixel i along one axis and their weights:
// shrinking, the overlap of the target's span with each source pixel, in units
// of 1/target source pixels; enlarging, the two pixel centres around the
// target's centre, in units of 1/(2 x target).
struct RefTap {
    int64_t index, weight;
};

// Fills taps and returns what their weights add up to, which the caller divides by. The array must
// have room for the whole span, as count is not checked against a size.
inline int64_t refAxisTaps(int64_t source, int64_t target, int64_t i, RefTap taps[], int &count)
{
    count = 0;
    if (target <= source) {
        // Both edges are scaled by target to stay in whole numbers. Shrinking 5 to 2, target pixel
        // 0 spans 0..5 and takes source pixels 0, 1 and 2 with weights 2, 2 and 1. At equal sizes
        // one tap carries the full weight, so the pixel is copied.
        const int64_t lo = i * source, hi = (i + 1) * source;
        for (int64_t j = lo / target; j * target < hi; ++j) {
            const int64_t overlap = std::min(hi, (j + 1) * target) - std::max(lo, j * target);
            if (overlap > 0)
                taps[count++] = {j, overlap};
        }
        return source;
    }
    const int64_t total = 2 * target;
    const int64_t centre = (2 * i + 1) * source - target;  // (i + 1/2) x source / target - 1/2, in 1/total
    // Centres at or beyond the outermost source centres use the edge pixel alone, so j + 1 below
    // stays inside. Enlarging 2 to 4, the centres are -2, 2, 6 and 10 in eighths: the outer two
    // copy an edge pixel, and the second weighs its neighbours 6 and 2.
    if (centre <= 0) {
        taps[count++] = {0, total};
    } else if (centre / total >= source - 1) {
        taps[count++] = {source - 1, total};
    } else {
        const int64_t j = centre / total, frac = centre % total;
        taps[count++] = {j, total - frac};
        taps[count++] = {j + 1, frac};
    }
    return total;
}

inline std::unique_ptr<RawBitmap> referenceScale(const RawBitmap &src, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto out = RawBitmap::create(width, height, src.Format());
    // Bytes per pixel serve as the number of channels, so this holds for 8-bit formats of up to
    // four channels.
    const int c = src.PixelBytes();
    // A shrink covers at most source/target + 2 pixels per axis.
    std::vector<RefTap> tapsX(size_t(src.Width() / width + 3)), tapsY(size_t(src.Height() / height + 3));
    for (int64_t i = 0; i < height; ++i) {
        int ny = 0;
        const int64_t ty = refAxisTaps(src.Height(), height, i, tapsY.data(), ny);
        for (int64_t x = 0; x < width; ++x) {
            int nx = 0;
            const int64_t tx = refAxisTaps(src.Width(), width, x, tapsX.data(), nx);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int a = 0; a < ny; ++a) {
                for (int b = 0; b < nx; ++b) {
                    const uint8_t *px = src.row(tapsY[size_t(a)].index) + tapsX[size_t(b)].index * c;
                    for (int ch = 0; ch < c; ++ch)
                        sum[ch] += uint64_t(tapsX[size_t(b)].weight) * uint64_t(tapsY[size_t(a)].weight) * px[ch];
                }
            }
            // The weights of the two axes multiply, so their totals do too. One division after
            // both axes, with half the total added, rounds once to the nearest value; scaling rows
            // and columns in separate rounded steps could differ by one.
            const uint64_t total = uint64_t(tx) * uint64_t(ty);
            for (int ch = 0; ch < c; ++ch)
                out->row(i)[x * c + ch] = uint8_t((sum[ch] + total / 2) / total);
        }
    }
    return out;
}

}  // namespace qv::reference
