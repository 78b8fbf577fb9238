/*
 * Blurs in two passes, along the rows into three 8-bit planes and then down the columns of those
 * planes into the target. The first pass has read the whole source before the second writes a
 * pixel, which is what lets dst be src. Both passes divide by the weights of the taps that fell
 * inside the picture, so edges do not darken. A mask, when given, mixes the source back in at the
 * end.
 */
#pragma once
// REFERENCE IMPLEMENTATION, for tests and benchmarks only: the separable blur
// with squared-triangle weights written plainly, one pixel, one tap and one
// table lookup at a time on one thread. The optimised blur must give results
// identical to this one.
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qv::reference {

// Brings a request into 1..248; zero and negative radii become 1, so the weights always have a
// neighbour on either side.
inline int64_t referenceBlurRadius(int64_t requested)
{
    return requested > 248 ? 248 : (requested <= 0 ? 1 : requested);
}

// Blurs src into dst (same size and format; dst may be src). Channels the blur
// does not blur are copied from the source. false for bitmaps it cannot blur.
inline bool referenceBlurInto(const RawBitmap &src, RawBitmap &dst, int64_t requestedRadius,
                              const RawBitmapMask *mask = nullptr)
{
    if (src.Depth() != 8 || src.Width() != dst.Width() || src.Height() != dst.Height() || src.Format() != dst.Format())
        return false;
    if (mask && (mask->Depth() != 8 || mask->Width() != src.Width() || mask->Height() != src.Height()))
        return false;
    const int64_t r = referenceBlurRadius(requestedRadius);
    const int64_t taps = 2 * r + 1;
    std::vector<int32_t> weight(static_cast<size_t>(taps));
    for (int64_t t = 0; t < taps; ++t) {
        // The weights fall off from the middle and stay above zero: r = 2 gives 1, 4, 9, 4, 1.
        const int64_t d = t > r ? t - r : r - t;
        weight[size_t(t)] = int32_t((r + 1 - d) * (r + 1 - d));
    }
    // The largest entry is 249 x 249 x 255 = 15810255, which fits 32 bits; the sums over taps are
    // kept in 64.
    std::vector<int32_t> table(size_t(taps) * 256);
    for (int64_t t = 0; t < taps; ++t)
        for (int v = 0; v < 256; ++v)
            table[size_t(t * 256 + v)] = weight[size_t(t)] * v;

    const auto &f = src.info();
    const int c = f.channels;
    int pos[3];
    // With one or two channels the three planes hold the same values, so their average further
    // down is that value again.
    if (c < 3) {
        pos[0] = pos[1] = pos[2] = f.positions[0];
    } else {
        pos[0] = f.red;
        pos[1] = f.green;
        pos[2] = f.blue;
    }
    const int64_t w = src.Width(), h = src.Height();
    const int pb = f.pixelBytes;
    std::vector<uint8_t> plane[3];
    for (auto &p : plane)
        p.assign(size_t(w * h), 0);
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            int64_t sum[3] = {0, 0, 0}, wsum = 0;
            for (int64_t t = 0; t < taps; ++t) {
                const int64_t nx = x + t - r;
                if (nx < 0 || nx > w - 1)
                    continue;
                const uint8_t *px = src.row(y) + nx * pb;
                for (int i = 0; i < 3; ++i)
                    sum[i] += table[size_t(t * 256 + px[pos[i]])];
                wsum += weight[size_t(t)];
            }
            // At x = 0 with r = 1 the tap to the left is skipped and the divisor is 4 + 1 = 5, not
            // 6. The middle tap is always inside, so wsum is never zero. The quotient is cut to 8
            // bits here, before the second pass reads it; keeping more precision would change the
            // results.
            for (int i = 0; i < 3; ++i)
                plane[i][size_t(y * w + x)] = uint8_t(sum[i] / wsum);
        }
    }
    for (int64_t y = 0; y < h; ++y) {
        // The copy brings over the channels that are not blurred and puts the source values in
        // place for the mask to mix. With dst the same as src they are there already.
        if (&dst != &src)
            std::memcpy(dst.row(y), src.row(y), size_t(src.rowPixelBytes()));
        for (int64_t x = 0; x < w; ++x) {
            int64_t sum[3] = {0, 0, 0}, wsum = 0;
            for (int64_t t = 0; t < taps; ++t) {
                const int64_t ny = y + t - r;
                if (ny < 0 || ny > h - 1)
                    continue;
                for (int i = 0; i < 3; ++i)
                    sum[i] += table[size_t(t * 256 + plane[i][size_t(ny * w + x)])];
                wsum += weight[size_t(t)];
            }
            uint8_t *out = dst.row(y) + x * pb;
            int64_t blurred[3];
            for (int i = 0; i < 3; ++i)
                blurred[i] = sum[i] / wsum;
            // Mask 0 means fully blurred and skips the mixing, so the blurred value is stored
            // unchanged. Otherwise the weights 255 - m and m are followed by a shift of 8: a
            // source of 200 under mask 255 gives 51000 >> 8 = 199.
            const int64_t m = mask ? mask->value(x, y) : 0;
            if (m == 0) {
                for (int i = 0; i < 3; ++i)
                    out[pos[i]] = uint8_t(blurred[i]);
            } else if (c >= 3) {
                for (int i = 0; i < 3; ++i)
                    out[pos[i]] = uint8_t((blurred[i] * (255 - m) + int64_t(out[pos[i]]) * m) >> 8);
            } else {
                const int64_t average = (blurred[0] + blurred[1] + blurred[2]) / 3;
                out[pos[0]] = uint8_t((average * (255 - m) + int64_t(out[pos[0]]) * m) >> 8);
            }
        }
    }
    return true;
}

inline std::unique_ptr<RawBitmap> referenceBlur(const RawBitmap &src, int64_t radius, const RawBitmapMask *mask = nullptr)
{
    auto dst = RawBitmap::create(src.Width(), src.Height(), src.Format());
    // Null covers both a bitmap that could not be made and a refused blur. Metadata is copied here
    // and not by referenceBlurInto.
    if (!dst || !referenceBlurInto(src, *dst, radius, mask))
        return nullptr;
    dst->copyMetadataFrom(src);
    return dst;
}

}  // namespace qv::reference
