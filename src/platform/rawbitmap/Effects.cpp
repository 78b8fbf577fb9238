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

namespace {

// Four-byte pixels with their channels at fixed bytes (the page format and
// RGBA): constant shifts let the loop vectorise, and grey and alpha are
// written in the same pass. Alpha < 0: no alpha channel, one byte out.
template <int R, int G, int B, int A, int Method>
void greyWords(const u32_unaligned *in, int64_t n, uint8_t *out)
{
    for (int64_t x = 0; x < n; ++x) {
        const uint32_t v = in[x];
        const uint32_t r = (v >> (8 * R)) & 255u, g = (v >> (8 * G)) & 255u, b = (v >> (8 * B)) & 255u;
        const uint32_t grey = Method == GrayscaleEffectRaw::Average ? (r + g + b) / 3u : lumaRec601(r, g, b);
        if constexpr (A >= 0)
            asHalfWords(out)[x] = uint16_t(grey | ((v >> (8 * A)) & 255u) << 8);  // grey, then alpha
        else
            out[x] = uint8_t(grey);
    }
}

using GreyRowFn = void (*)(const u32_unaligned *, int64_t, uint8_t *);

template <int R, int G, int B, int A>
GreyRowFn greyWordsFor(int method)
{
    return method == GrayscaleEffectRaw::Average ? greyWords<R, G, B, A, GrayscaleEffectRaw::Average>
                                                 : greyWords<R, G, B, A, GrayscaleEffectRaw::Rec601Luma>;
}

// The fixed-layout row function for a format, or nullptr for the general loop.
GreyRowFn greyRowFor(RawBitmapFormat format, int method)
{
    switch (format) {
    case RawBitmapFormat::PageBGRA32:
        return greyWordsFor<2, 1, 0, 3>(method);
    case RawBitmapFormat::RGBA32:
        return greyWordsFor<0, 1, 2, 3>(method);
    default:
        return nullptr;
    }
}

}  // namespace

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
    const GreyRowFn fixedRow = greyRowFor(source->Format(), method);
    runBanded(source->Height(), w, [&](int64_t first, int64_t end) {
        if (fixedRow) {
            for (int64_t y = first; y < end; ++y)
                fixedRow(asWords(source->row(y)), w, out->row(y));
            return;
        }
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
// O: the output row itself (four-byte pixels) or scratch words.
template <bool Multiply, bool Luma, class O>
[[gnu::always_inline]] inline void blendRowBody(const u32_unaligned *s, const u32_unaligned *f, const uint32_t *a,
                                                O *o, int64_t n, Shifts ss, Shifts sf, uint32_t keep)
{
    // Every step fits 16 bits (255 x 256 + 128 at most): said so, the loop runs on
    // twice the lanes of 32-bit products.
    using u16 = uint16_t;
    const auto over255 = [](u16 v) -> u16 {
        v = u16(v + 128u);
        return u16(u16(v + (v >> 8)) >> 8);
    };
    const auto mix = [](u16 src, u16 blended, u16 op, u16 keepSrc) -> u16 {
        return u16(u16(u16(src * keepSrc) + u16(blended * op) + 128u) >> 8);
    };
    for (int64_t x = 0; x < n; ++x) {
        const uint32_t sv = s[x], fv = f[x];
        u16 fr = u16((fv >> sf.r) & 255u), fg = u16((fv >> sf.g) & 255u), fb = u16((fv >> sf.b) & 255u);
        if constexpr (Luma)
            fr = fg = fb = u16(lumaRec601(fr, fg, fb));
        const u16 sr = u16((sv >> ss.r) & 255u), sg = u16((sv >> ss.g) & 255u), sb = u16((sv >> ss.b) & 255u);
        const u16 br = Multiply ? over255(u16(sr * fr)) : fr;
        const u16 bg = Multiply ? over255(u16(sg * fg)) : fg;
        const u16 bb = Multiply ? over255(u16(sb * fb)) : fb;
        const u16 op = u16(a[x]), keepSrc = u16(256u - op);
        const uint32_t r = mix(sr, br, op, keepSrc), g = mix(sg, bg, op, keepSrc), b = mix(sb, bb, op, keepSrc);
        // Grey formats name one channel three times: the same byte gets the same value.
        o[x] = (sv & keep) | r << ss.r | g << ss.g | b << ss.b;
    }
}

// The same loop on twice the lanes: the report's composed pictures blend every row
// that is not paper three times, a tenth of a 72 ppi report's processor time.
template <bool Multiply, bool Luma, class O>
[[gnu::target("avx2")]] void blendRowAvx2(const u32_unaligned *s, const u32_unaligned *f, const uint32_t *a, O *o,
                                          int64_t n, Shifts ss, Shifts sf, uint32_t keep)
{
    blendRowBody<Multiply, Luma>(s, f, a, o, n, ss, sf, keep);
}

template <bool Multiply, bool Luma, class O>
void blendRow(const u32_unaligned *s, const u32_unaligned *f, const uint32_t *a, O *o, int64_t n, Shifts ss,
              Shifts sf, uint32_t keep)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        blendRowAvx2<Multiply, Luma>(s, f, a, o, n, ss, sf, keep);
    else
        blendRowBody<Multiply, Luma>(s, f, a, o, n, ss, sf, keep);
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
    // The overlap of the fill, placed at Location, with the source.
    const double lx = std::floor(Location.X), ly = std::floor(Location.Y);
    const int64_t w = source->Width(), h = source->Height();
    if (lx >= double(w) || ly >= double(h) || lx + double(FillBitmap->Width()) <= 0 ||
        ly + double(FillBitmap->Height()) <= 0)
        return source->clone(error);  // nothing overlaps
    // Each output byte is written once: copied from the source outside the
    // overlap, blended inside it.
    auto out = RawBitmap::create(w, h, source->Format(), source->RowBytes(), error, RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    out->copyMetadataFrom(*source);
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
    const int64_t rowBytes = source->RowBytes();
    const int pb = fs.pixelBytes;
    runBanded(h, w, [&, n](int64_t first, int64_t end) {
        std::vector<uint32_t> sw, fw, ow;
        std::vector<uint32_t> opacity(static_cast<size_t>(n), alpha);
        if (pb != 4) {
            sw.resize(static_cast<size_t>(n));
            ow.resize(static_cast<size_t>(n));
        }
        if (ff.pixelBytes != 4)
            fw.resize(static_cast<size_t>(n));
        for (int64_t y = first; y < end; ++y) {
            const uint8_t *in = source->row(y);
            uint8_t *row = out->row(y);
            if (y < y0 || y >= y1) {
                std::memcpy(row, in, size_t(rowBytes));
                continue;
            }
            std::memcpy(row, in, size_t(x0 * pb));
            std::memcpy(row + x1 * pb, in + x1 * pb, size_t(rowBytes - x1 * pb));
            const int64_t fy = y - oy;
            const auto *s = rowWords(in + x0 * pb, n, pb, sw.data());
            const auto *f = rowWords(fill.row(fy) + (x0 - ox) * ff.pixelBytes, n, ff.pixelBytes, fw.data());
            if (mask) {
                const uint8_t *m = mask->row8(fy) + (x0 - ox);
                for (int64_t x = 0; x < n; ++x)
                    opacity[size_t(x)] = div255(alpha * (255u - m[x]));
            }
            const uint32_t *a = opacity.data();
            auto blend = [&](auto *o) {
                if (multiply)
                    greyFill || !greyOut ? blendRow<true, false>(s, f, a, o, n, ss, sf, keep)
                                         : blendRow<true, true>(s, f, a, o, n, ss, sf, keep);
                else
                    greyFill || !greyOut ? blendRow<false, false>(s, f, a, o, n, ss, sf, keep)
                                         : blendRow<false, true>(s, f, a, o, n, ss, sf, keep);
            };
            if (pb == 4) {
                blend(asWords(row + x0 * pb));
            } else {
                blend(ow.data());
                storeWords(ow.data(), n, pb, row + x0 * pb);
            }
        }
    });
    return out;
}

namespace {

// Columns x0 .. x0 + n of row y of two fills multiplied in turn over opaque white,
// as PageBGRA32 words. white holds n white words; between and scratch n words each.
// Each blend reads one buffer and writes another: a row blended in place fails
// the vectoriser's overlap check and runs a pixel at a time.
void ghostRow(int64_t y, int64_t x0, int64_t n, uint32_t *row, const RawBitmap &first, const RawBitmap &second,
              const uint32_t *opacities, const uint32_t *white, uint32_t *between, uint32_t *scratch)
{
    static const RawFormatInfo &page = *formatInfo(RawBitmapFormat::PageBGRA32);
    const auto blendFill = [&](const RawBitmap &fill, const uint32_t *in, uint32_t *out) {
        const int64_t m = y < fill.Height() ? std::clamp<int64_t>(fill.Width() - x0, 0, n) : 0;
        if (m > 0) {
            // The ghost is colour: a grey fill names one byte three times, no luma.
            const auto *f = rowWords(fill.row(y) + x0 * fill.PixelBytes(), m, fill.PixelBytes(), scratch);
            blendRow<true, false>(reinterpret_cast<const u32_unaligned *>(in), f, opacities, out, m, shifts(page),
                                  shifts(fill.info()), ~colourBytes(page));
        }
        std::copy(in + m, in + n, out + m);
    };
    blendFill(first, white, between);
    blendFill(second, between, row);
}

// Whether columns x0 .. x0 + n of row y of a fill are white in every byte (or
// lie beyond it): there the ghost is white, and multiplying by white keeps the
// source's bytes.
bool whiteRun(const RawBitmap &fill, int64_t y, int64_t x0, int64_t n)
{
    if (y >= fill.Height())
        return true;
    const int64_t m = std::clamp<int64_t>(fill.Width() - x0, 0, n) * fill.PixelBytes();
    const uint8_t *p = fill.row(y) + x0 * fill.PixelBytes();
    uint8_t all = 0xFF;
    for (int64_t i = 0; i < m; ++i)
        all &= p[i];
    return all == 0xFF;
}

bool ghostInputs(const RawBitmap &first, const RawBitmap &second, double opacity, const char *where,
                 std::string *error)
{
    if (!wordFormat(first) || !wordFormat(second))
        return fail(error, where, "only grey or colour bitmaps with 8-bit channels");
    if (!std::isfinite(opacity))
        return fail(error, where, "opacity is not a number");
    return true;
}

uint32_t opacityOf(double opacity)
{
    return uint32_t(std::lround(std::clamp(opacity, 0.0, 1.0) * 256.0));  // 0 .. 256
}

}  // namespace

std::unique_ptr<RawBitmap> BlendEffectRaw::MultiplyTwoOverWhite(int64_t width, int64_t height,
                                                                 const RawBitmap &first, const RawBitmap &second,
                                                                 double opacity, std::string *error)
{
    if (!ghostInputs(first, second, opacity, "BlendEffectRaw.MultiplyTwoOverWhite", error))
        return nullptr;
    auto out = RawBitmap::create(width, height, RawBitmapFormat::PageBGRA32, 0, error, RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    const uint32_t alpha = opacityOf(opacity);
    runBanded(height, width, [&](int64_t begin, int64_t end) {
        const size_t w = static_cast<size_t>(width);
        std::vector<uint32_t> words(w), between(w), scratch(w);
        const std::vector<uint32_t> opacities(w, alpha), white(w, 0xFFFFFFFFu);
        for (int64_t y = begin; y < end; ++y) {
            ghostRow(y, 0, width, words.data(), first, second, opacities.data(), white.data(), between.data(),
                     scratch.data());
            std::memcpy(out->row(y), words.data(), size_t(width) * 4);
        }
    });
    return out;
}

std::unique_ptr<RawBitmap> BlendEffectRaw::MultiplyByTwoOverWhite(const RawBitmap &source, int64_t width,
                                                                   int64_t height, const RawBitmap &first,
                                                                   const RawBitmap &second, double opacity,
                                                                   std::string *error)
{
    const char *where = "BlendEffectRaw.MultiplyByTwoOverWhite";
    if (!ghostInputs(first, second, opacity, where, error))
        return nullptr;
    if (!wordFormat(source))
        return fail(error, where, "only grey or colour bitmaps with 8-bit channels"), nullptr;
    if (width < 1 || height < 1)
        return fail(error, where, "the multiplier has no pixels"), nullptr;
    const int64_t w = source.Width(), h = source.Height();
    auto out = RawBitmap::create(w, h, source.Format(), source.RowBytes(), error, RawBitmap::Init::Uninitialised);
    if (!out)
        return nullptr;
    out->copyMetadataFrom(source);
    const int64_t n = std::min(w, width), rows = std::min(h, height);
    const uint32_t alpha = opacityOf(opacity);
    const RawFormatInfo &fs = source.info();
    const Shifts ss = shifts(fs), sg = shifts(*formatInfo(RawBitmapFormat::PageBGRA32));
    const uint32_t keep = ~colourBytes(fs);
    const bool greyOut = fs.colorSpace == ColorSpaceGray;
    const int64_t rowBytes = source.RowBytes();
    const int pb = fs.pixelBytes;
    // Pages are mostly paper: runs white in both fills are the source's bytes.
    constexpr int64_t kRun = 256;
    runBanded(h, w, [&](int64_t begin, int64_t end) {
        const size_t words = static_cast<size_t>(std::min(n, kRun));
        std::vector<uint32_t> ghost(words), between(words), scratch(words), sw(words), ow(words);
        const std::vector<uint32_t> opacities(words, alpha), full(words, 256u), white(words, 0xFFFFFFFFu);
        for (int64_t y = begin; y < end; ++y) {
            const uint8_t *in = source.row(y);
            uint8_t *row = out->row(y);
            if (y >= rows) {
                std::memcpy(row, in, size_t(rowBytes));
                continue;
            }
            std::memcpy(row + n * pb, in + n * pb, size_t(rowBytes - n * pb));
            for (int64_t x0 = 0; x0 < n; x0 += kRun) {
                const int64_t len = std::min(kRun, n - x0);
                uint8_t *o = row + x0 * pb;
                if (whiteRun(first, y, x0, len) && whiteRun(second, y, x0, len)) {
                    std::memcpy(o, in + x0 * pb, size_t(len * pb));
                    continue;
                }
                ghostRow(y, x0, len, ghost.data(), first, second, opacities.data(), white.data(), between.data(),
                         scratch.data());
                const auto *s = rowWords(in + x0 * pb, len, pb, sw.data());
                const auto *g = reinterpret_cast<const u32_unaligned *>(ghost.data());
                // As a blend of the ghost over the source at full strength: grey output
                // takes the ghost's luma.
                auto blend = [&](auto *t) {
                    greyOut ? blendRow<true, true>(s, g, full.data(), t, len, ss, sg, keep)
                            : blendRow<true, false>(s, g, full.data(), t, len, ss, sg, keep);
                };
                if (pb == 4) {
                    blend(asWords(o));
                } else {
                    blend(ow.data());
                    storeWords(ow.data(), len, pb, o);
                }
            }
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

// The three tables widened to words, each entry already at its channel's
// byte: a four-byte pixel then maps with three loads and no shifts back.
struct WordTables {
    uint32_t r[256], g[256], b[256];
};

// Four-byte pixels with red, green and blue at fixed bytes; the fourth byte
// (alpha, or CMYK's black) stays. Works in place as well.
template <int R, int G, int B>
void mapWords(const u32_unaligned *in, u32_unaligned *out, int64_t n, const WordTables &t)
{
    constexpr uint32_t keep = ~((255u << (8 * R)) | (255u << (8 * G)) | (255u << (8 * B)));
    const uint32_t *tr = t.r, *tg = t.g, *tb = t.b;
    for (int64_t x = 0; x < n; ++x) {
        const uint32_t v = in[x];
        out[x] = (v & keep) | tr[(v >> (8 * R)) & 255u] | tg[(v >> (8 * G)) & 255u] | tb[(v >> (8 * B)) & 255u];
    }
}

using MapRowFn = void (*)(const u32_unaligned *, u32_unaligned *, int64_t, const WordTables &);

MapRowFn mapRowFor(const RawFormatInfo &f)
{
    if (f.depth != 8 || f.pixelBytes != 4 || f.colorSpace == ColorSpaceGray)
        return nullptr;
    if (f.red == 2 && f.green == 1 && f.blue == 0)
        return mapWords<2, 1, 0>;
    if (f.red == 0 && f.green == 1 && f.blue == 2)
        return mapWords<0, 1, 2>;
    return nullptr;
}

// Maps the rows of src into dst (which may be src itself).
bool mapRows(const RawBitmap &src, RawBitmap &dst, const ChannelTable &red, const ChannelTable &green,
             const ChannelTable &blue)
{
    const RawFormatInfo &f = src.info();
    const int pb = f.pixelBytes;
    const int64_t w = src.Width();
    const bool grey = f.colorSpace == ColorSpaceGray;
    const int64_t rowBytes = src.rowPixelBytes();
    const MapRowFn wordRow = mapRowFor(f);
    WordTables tables;
    if (wordRow) {
        for (uint32_t v = 0; v < 256; ++v) {
            tables.r[v] = uint32_t(red[v]) << (8 * f.red);
            tables.g[v] = uint32_t(green[v]) << (8 * f.green);
            tables.b[v] = uint32_t(blue[v]) << (8 * f.blue);
        }
    }
    runBanded(src.Height(), w, [&](int64_t first, int64_t end) {
        if (wordRow) {
            for (int64_t y = first; y < end; ++y)
                wordRow(asWords(src.row(y)), asWords(dst.row(y)), w, tables);
            return;
        }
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

namespace {

// The rounded quotient (sum + total / 2) / total of a channel: through the
// reciprocal, then put right by one step where the product fell beside it
// (sums stay below 2^53, so the first guess is never further off).
struct RoundedQuotient {
    uint64_t total, half;
    double reciprocal;
    explicit RoundedQuotient(uint64_t t) : total(t), half(t / 2), reciprocal(1.0 / double(t)) {}
    uint8_t operator()(uint64_t sum) const
    {
        const uint64_t s = sum + half;
        uint64_t q = uint64_t(double(s) * reciprocal);
        if (q * total > s)
            --q;
        else if ((q + 1) * total <= s)
            ++q;
        return uint8_t(q);
    }
};

// One target row from the weighted column sums of its source rows: the
// horizontal taps of every target pixel, C channels at a time.
template <int C>
void scaleHorizontal(const uint32_t *column, const AxisWeights &wx, int64_t width, const RoundedQuotient &quotient,
                     uint8_t *out)
{
    const int64_t *start = wx.start.data();
    const AxisTap *taps = wx.taps.data();
    for (int64_t x = 0; x < width; ++x) {
        uint64_t s[C] = {};
        for (int64_t k = start[x]; k < start[x + 1]; ++k) {
            const uint32_t *v = column + taps[k].index * C;
            const uint64_t weight = uint64_t(taps[k].weight);
            for (int ch = 0; ch < C; ++ch)
                s[ch] += weight * v[ch];
        }
        for (int ch = 0; ch < C; ++ch)
            out[x * C + ch] = quotient(s[ch]);
    }
}

using ScaleRowFn = void (*)(const uint32_t *, const AxisWeights &, int64_t, const RoundedQuotient &, uint8_t *);

ScaleRowFn scaleHorizontalFor(int channels)
{
    switch (channels) {
    case 1:
        return scaleHorizontal<1>;
    case 2:
        return scaleHorizontal<2>;
    case 3:
        return scaleHorizontal<3>;
    default:
        return scaleHorizontal<4>;
    }
}

// column[v] (+)= weight x row[v] over a whole source row.
void addWeightedRow(const uint8_t *row, int64_t n, uint32_t weight, bool first, uint32_t *column)
{
    if (first) {
        for (int64_t v = 0; v < n; ++v)
            column[v] = weight * row[v];
    } else {
        for (int64_t v = 0; v < n; ++v)
            column[v] += weight * row[v];
    }
}

}  // namespace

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
    const RoundedQuotient quotient(uint64_t(wx.total) * uint64_t(wy.total));
    const ScaleRowFn horizontal = scaleHorizontalFor(c);
    // The 2-D sum of a target pixel is the horizontal taps over the vertically
    // weighted sums of its source columns, so each source row is weighed once
    // per target row instead of once per target pixel. The column sums stay
    // below 255 x 2^21 (the vertical weights of a target row add up to the
    // source height, or to twice the target's), so they fit 32 bits; the 2-D
    // sums need 64. Each target row reads about source height / height source
    // rows in full.
    const int64_t sourceValues = source->Width() * c;
    const int64_t workPerRow = (source->Height() / height + 2) * sourceValues + width * c;
    runBanded(height, workPerRow, [&](int64_t first, int64_t end) {
        std::vector<uint32_t> column(static_cast<size_t>(sourceValues));
        for (int64_t i = first; i < end; ++i) {
            for (int64_t t = wy.start[size_t(i)]; t < wy.start[size_t(i) + 1]; ++t) {
                const AxisTap vy = wy.taps[size_t(t)];
                addWeightedRow(source->row(vy.index), sourceValues, uint32_t(vy.weight), t == wy.start[size_t(i)],
                               column.data());
            }
            horizontal(column.data(), wx, width, quotient, out->row(i));
        }
    });
    return out;
}

}  // namespace qv
