#include "platform/rawbitmap/Effects.h"

#include "platform/rawbitmap/PixelConvert.h"
#include "platform/rawbitmap/PixelWords.h"
#include "platform/rawbitmap/RowRunner.h"
#include "platform/rawbitmap/ScaleWeights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qv {

namespace {

bool fail(std::string *error, const char *where, const std::string &why)
{
    if (error)
        *error = std::string(where) + " - " + why;
    return false;
}

// 8-bit formats whose pixels fit a word, in grey or colour.
bool wordFormat(const RawBitmap &b)
{
    return b.Depth() == 8 && b.PixelBytes() <= 4 && b.ColorSpace() != ColorSpaceCMYK;
}

struct Shifts {
    uint32_t r, g, b;
};

Shifts shifts(const RawFormatInfo &f)
{
    return {uint32_t(f.red) * 8, uint32_t(f.green) * 8, uint32_t(f.blue) * 8};
}

// Bytes of a pixel word that hold the colour channels (alpha excluded).
uint32_t colourBytes(const RawFormatInfo &f)
{
    uint32_t m = (255u << (f.red * 8)) | (255u << (f.green * 8)) | (255u << (f.blue * 8));
    return m;
}

}  // namespace

// ---------------------------------------------------------------- grey

std::unique_ptr<RawBitmap> GrayscaleEffectRaw::Apply(const RawBitmap *source, int method, std::string *error)
{
    const char *where = "GrayscaleEffectRaw.Apply";
    if (!source)
        return fail(error, where, "no bitmap"), nullptr;
    if (method != Average && method != Rec601Luma)
        return fail(error, where, "unknown grey method " + std::to_string(method)), nullptr;
    if (source->Depth() != 8)
        return fail(error, where, "only 8-bit channels"), nullptr;
    const RawFormatInfo &f = source->info();
    auto out = RawBitmap::create(source->Width(), source->Height(),
                                 f.hasAlpha ? RawBitmapFormat::GrayAlpha8 : RawBitmapFormat::Gray8, 0, error,
                                 RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    out->copyMetadataFrom(*source);
    const int64_t w = source->Width();
    const int pb = f.pixelBytes;
    const int ob = out->PixelBytes();
    const bool cmyk = f.colorSpace == ColorSpaceCMYK;
    const Shifts s = shifts(f);
    const uint32_t sa = f.hasAlpha ? uint32_t(f.alpha) * 8 : 0;
    runBanded(source->Height(), w, [&](int64_t first, int64_t end) {
        // Locals, not captures: byte stores may alias anything reached through a pointer.
        const int64_t n = w;
        const Shifts sh = s;
        const uint32_t alphaShift = sa;
        std::vector<uint32_t> scratch(static_cast<size_t>(w));
        std::vector<uint8_t> grey(static_cast<size_t>(w));
        for (int64_t y = first; y < end; ++y) {
            const uint8_t *row = source->row(y);
            uint8_t *o = out->row(y);
            uint8_t *g = ob == 1 ? o : grey.data();
            if (cmyk) {
                for (int64_t x = 0; x < n; ++x) {
                    const uint8_t *px = row + x * pb;
                    const uint32_t r = cmykChannelToRgb(px[f.red], px[f.black]);
                    const uint32_t gg = cmykChannelToRgb(px[f.green], px[f.black]);
                    const uint32_t b = cmykChannelToRgb(px[f.blue], px[f.black]);
                    g[x] = uint8_t(method == Average ? (r + gg + b) / 3 : lumaRec601(r, gg, b));
                }
            } else {
                const auto *words = rowWords(row, n, pb, scratch.data());
                if (method == Average) {
                    for (int64_t x = 0; x < n; ++x) {
                        const uint32_t v = words[x];
                        g[x] = uint8_t((((v >> sh.r) & 255u) + ((v >> sh.g) & 255u) + ((v >> sh.b) & 255u)) / 3u);
                    }
                } else {
                    for (int64_t x = 0; x < n; ++x) {
                        const uint32_t v = words[x];
                        g[x] = uint8_t(lumaRec601((v >> sh.r) & 255u, (v >> sh.g) & 255u, (v >> sh.b) & 255u));
                    }
                }
                if (ob == 2) {
                    for (int64_t x = 0; x < n; ++x) {
                        o[2 * x] = g[x];
                        o[2 * x + 1] = uint8_t(words[x] >> alphaShift);
                    }
                }
            }
        }
    });
    return out;
}

// ---------------------------------------------------------------- blend

namespace {

// One row of the overlap; Luma turns a colour fill grey for a grey source.
template <bool Multiply, bool Luma>
void blendRow(const u32_unaligned *s, const u32_unaligned *f, const uint32_t *a, uint32_t *o, int64_t n, Shifts ss,
              Shifts sf, uint32_t keep)
{
    for (int64_t x = 0; x < n; ++x) {
        const uint32_t sv = s[x], fv = f[x];
        uint32_t fr = (fv >> sf.r) & 255u, fg = (fv >> sf.g) & 255u, fb = (fv >> sf.b) & 255u;
        if constexpr (Luma)
            fr = fg = fb = lumaRec601(fr, fg, fb);
        const uint32_t sr = (sv >> ss.r) & 255u, sg = (sv >> ss.g) & 255u, sb = (sv >> ss.b) & 255u;
        const uint32_t br = Multiply ? div255(sr * fr) : fr;
        const uint32_t bg = Multiply ? div255(sg * fg) : fg;
        const uint32_t bb = Multiply ? div255(sb * fb) : fb;
        const uint32_t op = a[x], keepSrc = 256u - op;
        const uint32_t r = (sr * keepSrc + br * op + 128u) >> 8;
        const uint32_t g = (sg * keepSrc + bg * op + 128u) >> 8;
        const uint32_t b = (sb * keepSrc + bb * op + 128u) >> 8;
        // Grey formats name one channel three times: the same byte gets the same value.
        o[x] = (sv & keep) | r << ss.r | g << ss.g | b << ss.b;
    }
}

}  // namespace

std::unique_ptr<RawBitmap> BlendEffectRaw::Apply(const RawBitmap *source, std::string *error) const
{
    const char *where = "BlendEffectRaw.Apply";
    if (!source || !FillBitmap)
        return fail(error, where, "no source or no fill bitmap"), nullptr;
    if (!wordFormat(*source) || !wordFormat(*FillBitmap))
        return fail(error, where, "only grey or colour bitmaps with 8-bit channels"), nullptr;
    if (BlendMode != Normal && BlendMode != Multiply)
        return fail(error, where, "unknown blend mode " + std::to_string(BlendMode)), nullptr;
    if (FillMask && (FillMask->Depth() != 8 || FillMask->Width() != FillBitmap->Width() ||
                     FillMask->Height() != FillBitmap->Height()))
        return fail(error, where, "the fill mask does not fit the fill bitmap"), nullptr;
    if (!std::isfinite(Location.X) || !std::isfinite(Location.Y) || !std::isfinite(Opacity))
        return fail(error, where, "location or opacity is not a number"), nullptr;
    auto out = source->clone(error);
    if (!out)
        return nullptr;
    // The overlap of the fill, placed at Location, with the source.
    const double lx = std::floor(Location.X), ly = std::floor(Location.Y);
    const int64_t w = source->Width(), h = source->Height();
    if (lx >= double(w) || ly >= double(h) || lx + double(FillBitmap->Width()) <= 0 ||
        ly + double(FillBitmap->Height()) <= 0)
        return out;  // nothing overlaps
    const int64_t ox = int64_t(lx), oy = int64_t(ly);
    const int64_t x0 = ox < 0 ? 0 : ox, y0 = oy < 0 ? 0 : oy;
    const int64_t x1 = std::min(w, ox + FillBitmap->Width()), y1 = std::min(h, oy + FillBitmap->Height());
    const int64_t n = x1 - x0;
    const uint32_t alpha = uint32_t(std::lround(std::clamp(Opacity, 0.0, 1.0) * 256.0));  // 0 .. 256

    const RawFormatInfo &fs = source->info();
    const RawFormatInfo &ff = FillBitmap->info();
    const Shifts ss = shifts(fs), sf = shifts(ff);
    const uint32_t keep = ~colourBytes(fs);
    const bool greyOut = fs.colorSpace == ColorSpaceGray;
    const bool greyFill = ff.colorSpace == ColorSpaceGray;
    const bool multiply = BlendMode == Multiply;
    const RawBitmap &fill = *FillBitmap;
    const RawBitmapMask *mask = FillMask;
    runBanded(y1 - y0, n, [&, n](int64_t first, int64_t end) {
        std::vector<uint32_t> sw(static_cast<size_t>(n)), fw(static_cast<size_t>(n)), ow(static_cast<size_t>(n));
        std::vector<uint32_t> opacity(static_cast<size_t>(n), alpha);
        for (int64_t row = first; row < end; ++row) {
            const int64_t y = y0 + row;
            const int64_t fy = y - oy;
            const auto *s = rowWords(source->row(y) + x0 * fs.pixelBytes, n, fs.pixelBytes, sw.data());
            const auto *f = rowWords(fill.row(fy) + (x0 - ox) * ff.pixelBytes, n, ff.pixelBytes, fw.data());
            if (mask) {
                const uint8_t *m = mask->row8(fy) + (x0 - ox);
                for (int64_t x = 0; x < n; ++x)
                    opacity[size_t(x)] = div255(alpha * (255u - m[x]));
            }
            const uint32_t *a = opacity.data();
            uint32_t *o = ow.data();
            if (multiply)
                greyFill || !greyOut ? blendRow<true, false>(s, f, a, o, n, ss, sf, keep)
                                     : blendRow<true, true>(s, f, a, o, n, ss, sf, keep);
            else
                greyFill || !greyOut ? blendRow<false, false>(s, f, a, o, n, ss, sf, keep)
                                     : blendRow<false, true>(s, f, a, o, n, ss, sf, keep);
            storeWords(o, n, fs.pixelBytes, out->row(y) + x0 * fs.pixelBytes);
        }
    });
    return out;
}

// ---------------------------------------------------------------- invert

namespace {

void invertRows(const RawBitmap &src, RawBitmap &dst)
{
    const RawFormatInfo &f = src.info();
    const int64_t bytes = src.rowPixelBytes();
    // One row's pattern of bytes to flip: every byte but those of alpha.
    std::vector<uint8_t> pattern(static_cast<size_t>(bytes), 0xFF);
    if (f.hasAlpha) {
        const int width = f.depth / 8;
        for (int64_t x = 0; x < src.Width(); ++x)
            for (int k = 0; k < width; ++k)
                pattern[size_t(x * f.pixelBytes + f.alpha + k)] = 0;
    }
    runBanded(src.Height(), src.Width(), [&](int64_t first, int64_t end) {
        const int64_t n = bytes;  // a local: byte stores may alias anything else
        const uint8_t *p = pattern.data();
        for (int64_t y = first; y < end; ++y) {
            const uint8_t *in = src.row(y);
            uint8_t *row = dst.row(y);
            for (int64_t i = 0; i < n; ++i)
                row[i] = in[i] ^ p[i];
        }
    });
}

}  // namespace

bool InvertEffectRaw::ApplyInPlace(RawBitmap *bitmap, std::string *error)
{
    if (!bitmap)
        return fail(error, "InvertEffectRaw.ApplyInPlace", "no bitmap");
    invertRows(*bitmap, *bitmap);
    return true;
}

std::unique_ptr<RawBitmap> InvertEffectRaw::Apply(const RawBitmap *source, std::string *error)
{
    if (!source)
        return fail(error, "InvertEffectRaw.Apply", "no bitmap"), nullptr;
    auto out = RawBitmap::create(source->Width(), source->Height(), source->Format(), source->RowBytes(), error,
                                 RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    out->copyMetadataFrom(*source);
    invertRows(*source, *out);
    return out;
}

// ---------------------------------------------------------------- map

namespace {

// Maps the rows of src into dst (which may be src itself).
bool mapRows(const RawBitmap &src, RawBitmap &dst, const ChannelTable &red, const ChannelTable &green,
             const ChannelTable &blue)
{
    const RawFormatInfo &f = src.info();
    const int pb = f.pixelBytes;
    const int64_t w = src.Width();
    const bool grey = f.colorSpace == ColorSpaceGray;
    const int64_t rowBytes = src.rowPixelBytes();
    runBanded(src.Height(), w, [&](int64_t first, int64_t end) {
        const int64_t n = w;  // a local: byte stores may alias anything else
        const uint8_t *tr = red.data(), *tg = green.data(), *tb = blue.data();
        for (int64_t y = first; y < end; ++y) {
            const uint8_t *in = src.row(y);
            uint8_t *row = dst.row(y);
            if (grey) {
                if (row != in)
                    std::memcpy(row, in, size_t(rowBytes));
                for (int64_t x = 0; x < n; ++x)
                    row[x * pb] = tr[in[x * pb]];
            } else if (pb == 4) {
                // Whole words: one load and one store per pixel.
                const auto *from = asWords(in);
                auto *words = asWords(row);
                const uint32_t sr = uint32_t(f.red) * 8, sg = uint32_t(f.green) * 8, sb = uint32_t(f.blue) * 8;
                const uint32_t keep = ~colourBytes(f);
                for (int64_t x = 0; x < n; ++x) {
                    const uint32_t v = from[x];
                    words[x] = (v & keep) | uint32_t(tr[(v >> sr) & 255u]) << sr |
                               uint32_t(tg[(v >> sg) & 255u]) << sg | uint32_t(tb[(v >> sb) & 255u]) << sb;
                }
            } else {
                if (row != in)
                    std::memcpy(row, in, size_t(rowBytes));
                for (int64_t x = 0; x < n; ++x) {
                    uint8_t *px = row + x * pb;
                    px[f.red] = tr[px[f.red]];
                    px[f.green] = tg[px[f.green]];
                    px[f.blue] = tb[px[f.blue]];
                }
            }
        }
    });
    return true;
}

}  // namespace

bool MapEffectRaw::ApplyInPlace(RawBitmap *bitmap, const ChannelTable &red, const ChannelTable &green,
                                const ChannelTable &blue, std::string *error)
{
    const char *where = "MapEffectRaw.ApplyInPlace";
    if (!bitmap)
        return fail(error, where, "no bitmap");
    if (bitmap->Depth() != 8)
        return fail(error, where, "only 8-bit channels");
    return mapRows(*bitmap, *bitmap, red, green, blue);
}

std::unique_ptr<RawBitmap> MapEffectRaw::Apply(const RawBitmap *source, const ChannelTable &red,
                                               const ChannelTable &green, const ChannelTable &blue, std::string *error)
{
    const char *where = "MapEffectRaw.Apply";
    if (!source)
        return fail(error, where, "no bitmap"), nullptr;
    if (source->Depth() != 8)
        return fail(error, where, "only 8-bit channels"), nullptr;
    auto out = RawBitmap::create(source->Width(), source->Height(), source->Format(), source->RowBytes(), error,
                                 RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    out->copyMetadataFrom(*source);
    mapRows(*source, *out, red, green, blue);
    return out;
}

// ---------------------------------------------------------------- scale

std::unique_ptr<RawBitmap> ScaleEffectRaw::BilinearScale(const RawBitmap *source, int64_t width, int64_t height,
                                                         std::string *error)
{
    const char *where = "ScaleEffectRaw.BilinearScale";
    if (!source)
        return fail(error, where, "no bitmap"), nullptr;
    if (width <= 0 || height <= 0)
        return fail(error, where, "target side of 0 or below"), nullptr;
    if (source->Depth() != 8)
        return fail(error, where, "only 8-bit channels"), nullptr;
    auto out = RawBitmap::create(width, height, source->Format(), 0, error, RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    out->copyMetadataFrom(*source);
    const AxisWeights wx = axisWeights(source->Width(), width);
    const AxisWeights wy = axisWeights(source->Height(), height);
    const int c = source->PixelBytes();  // every byte of an 8-bit pixel is a channel
    const int64_t rowValues = width * c;
    const uint64_t total = uint64_t(wx.total) * uint64_t(wy.total);
    // Horizontal sums fit 32 bits (255 x 2^21); the 2-D sums need 64.
    // Each target row reads about source height / height source rows in full.
    const int64_t workPerRow = (source->Height() / height + 2) * source->Width() * c + rowValues;
    runBanded(height, workPerRow, [&](int64_t first, int64_t end) {
        // Locals, not captures: byte stores may alias anything reached through a pointer.
        const int64_t width = out->Width(), rowValues = width * c;
        const double totalF = double(total);
        std::vector<uint32_t> hsum(static_cast<size_t>(rowValues));
        std::vector<uint64_t> acc(static_cast<size_t>(rowValues));
        for (int64_t i = first; i < end; ++i) {
            std::fill(acc.begin(), acc.end(), 0);
            for (int64_t t = wy.start[size_t(i)]; t < wy.start[size_t(i) + 1]; ++t) {
                const AxisTap vy = wy.taps[size_t(t)];
                const uint8_t *src = source->row(vy.index);
                uint32_t *h = hsum.data();
                for (int64_t x = 0; x < width; ++x) {
                    uint32_t s[4] = {0, 0, 0, 0};
                    for (int64_t k = wx.start[size_t(x)]; k < wx.start[size_t(x) + 1]; ++k) {
                        const AxisTap tx = wx.taps[size_t(k)];
                        const uint8_t *px = src + tx.index * c;
                        for (int ch = 0; ch < c; ++ch)
                            s[ch] += uint32_t(tx.weight) * px[ch];
                    }
                    for (int ch = 0; ch < c; ++ch)
                        h[x * c + ch] = s[ch];
                }
                const uint64_t weight = uint64_t(vy.weight);
                uint64_t *a = acc.data();
                for (int64_t v = 0; v < rowValues; ++v)
                    a[v] += weight * h[v];
            }
            // Rounded quotient; exact in double, as the sums stay below 2^53 and
            // 1 / total is far above half a step at 256.
            uint8_t *o = out->row(i);
            const uint64_t half = total / 2;
            for (int64_t v = 0; v < rowValues; ++v)
                o[v] = uint8_t(uint32_t(double(acc[size_t(v)] + half) / totalF));
        }
    });
    return out;
}

}  // namespace qv
