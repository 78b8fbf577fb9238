/*
 * Converts a bitmap into another format row by row, in bands that write separate rows and so need
 * no locking. Equal formats are copied and 8-bit grey to PageBGRA32 has its own loop; other pairs
 * go through unpack and pack, which meet in a 16-bit RGBA value. dst must already have the size of
 * src, as nothing here checks it.
 */
#include "platform/rawbitmap/PixelConvert.h"

#include "platform/rawbitmap/PixelWords.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RowRunner.h"

#include <cstring>
#include <vector>

namespace qv {

namespace {

struct Rgba16 {
    uint32_t r, g, b, a;
};

uint32_t read(const uint8_t *px, int pos, int depth)
{
    if (depth == 8)
        return px[pos];
    uint16_t v;
    std::memcpy(&v, px + pos, 2);
    return v;
}

void write(uint8_t *px, int pos, int depth, uint32_t v16)
{
    if (depth == 8) {
        // Rounds to nearest: 32896, which is 128 widened by 257, gives 128 again, and 65535 gives
        // 255.
        px[pos] = uint8_t((v16 * 255u + 32767u) / 65535u);
    } else {
        const uint16_t v = uint16_t(v16);
        std::memcpy(px + pos, &v, 2);
    }
}

Rgba16 unpack(const uint8_t *px, const RawFormatInfo &f)
{
    // 255 x 257 is 65535, so full 8-bit becomes full 16-bit.
    const uint32_t widen = f.depth == 8 ? 257u : 1u;
    Rgba16 c{};
    if (f.colorSpace == ColorSpaceCMYK) {
        const uint8_t k = px[f.black];
        c.r = cmykChannelToRgb(px[f.red], k) * 257u;
        c.g = cmykChannelToRgb(px[f.green], k) * 257u;
        c.b = cmykChannelToRgb(px[f.blue], k) * 257u;
    } else {
        c.r = read(px, f.red, f.depth) * widen;
        c.g = read(px, f.green, f.depth) * widen;
        c.b = read(px, f.blue, f.depth) * widen;
    }
    c.a = f.hasAlpha ? read(px, f.alpha, f.depth) * widen : 65535u;
    return c;
}

void pack(uint8_t *px, const RawFormatInfo &f, const Rgba16 &c)
{
    if (f.colorSpace == ColorSpaceGray) {
        // The luma weights add up to 65536, so even three channels of 65535 stay within 32 bits.
        write(px, f.red, f.depth, lumaRec601(c.r, c.g, c.b));
    } else if (f.colorSpace == ColorSpaceCMYK) {
        const uint32_t r = (c.r * 255u + 32767u) / 65535u, g = (c.g * 255u + 32767u) / 65535u,
                       b = (c.b * 255u + 32767u) / 65535u;
        const uint32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
        // Black takes what the brightest channel lacks, and the inks are scaled by that channel:
        // 200, 100, 50 gives black 55, cyan 0, magenta 128 and yellow 191.
        const uint32_t k = 255u - mx;
        px[f.black] = uint8_t(k);
        // Pure black is black ink alone; without this case the divisions below would be by zero.
        if (mx == 0) {
            px[f.red] = px[f.green] = px[f.blue] = 0;
        } else {
            px[f.red] = uint8_t(((mx - r) * 255u + mx / 2) / mx);
            px[f.green] = uint8_t(((mx - g) * 255u + mx / 2) / mx);
            px[f.blue] = uint8_t(((mx - b) * 255u + mx / 2) / mx);
        }
    } else {
        write(px, f.red, f.depth, c.r);
        write(px, f.green, f.depth, c.g);
        write(px, f.blue, f.depth, c.b);
    }
    if (f.hasAlpha)
        write(px, f.alpha, f.depth, c.a);
}

}  // namespace

void convertPixels(const RawBitmap &src, RawBitmap &dst)
{
    const int64_t w = src.Width();
    if (src.Format() == dst.Format()) {
        runBanded(src.Height(), w, [&](int64_t first, int64_t end) {
            // Copied row by row because the two strides may differ; padding in dst is left alone.
            for (int64_t y = first; y < end; ++y)
                std::memcpy(dst.row(y), src.row(y), size_t(src.rowPixelBytes()));
        });
        return;
    }
    const RawFormatInfo &fs = src.info();
    const RawFormatInfo &fd = dst.info();
    // Grey to the page format is the common case (after the grey effect): spell it out.
    if (fs.depth == 8 && fs.colorSpace == ColorSpaceGray && dst.Format() == RawBitmapFormat::PageBGRA32) {
        const int ps = fs.pixelBytes;
        const bool alpha = fs.hasAlpha;
        runBanded(src.Height(), w, [&](int64_t first, int64_t end) {
            for (int64_t y = first; y < end; ++y) {
                const uint8_t *s = src.row(y);
                u32_unaligned *d = asWords(dst.row(y));
                for (int64_t x = 0; x < w; ++x) {
                    const uint32_t v = s[x * ps];
                    const uint32_t a = alpha ? s[x * ps + 1] : 255u;
                    // Low byte first: the three colour bytes all get v and alpha lands in the
                    // fourth.
                    d[x] = v | v << 8 | v << 16 | a << 24;
                }
            }
        });
        return;
    }
    // The general path reports four times the work per row, as each pixel is unpacked and packed
    // channel by channel.
    runBanded(src.Height(), w * 4, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y) {
            const uint8_t *s = src.row(y);
            uint8_t *d = dst.row(y);
            for (int64_t x = 0; x < w; ++x)
                pack(d + x * fd.pixelBytes, fd, unpack(s + x * fs.pixelBytes, fs));
        }
    });
}

}  // namespace qv
