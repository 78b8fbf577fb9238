#pragma once
// The raw-bitmap effects: grey, blend, invert, map and scale. Each returns a
// new bitmap (or works in place where its name says so), leaves its inputs
// unchanged, runs banded over all cores, and answers nullptr / false with the
// reason in *error for input it cannot handle. They work on 8-bit channels.
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <array>
#include <memory>
#include <string>

namespace qv {

struct PointF {
    double X = 0;
    double Y = 0;
};

using ChannelTable = std::array<uint8_t, 256>;

class GrayscaleEffectRaw {
public:
    enum Method { Average = 0, Rec601Luma = 3 };
    // A grey bitmap (Gray8, or GrayAlpha8 keeping the alpha of a source that has
    // one). Method 3 is Rec. 601 luma; white stays white.
    static std::unique_ptr<RawBitmap> Apply(const RawBitmap *source, int method, std::string *error = nullptr);
};

class BlendEffectRaw {
public:
    // Multiply is a x b / 255 per channel: white fill leaves the source, darker
    // fill darkens it, white source lets the fill through.
    enum BlendModeValues { Normal = 0, Multiply = 1 };

    int BlendMode = Multiply;
    double Opacity = 1.0;
    const RawBitmap *FillBitmap = nullptr;   // not owned; kept alive by the caller
    const RawBitmapMask *FillMask = nullptr;  // 255 keeps the source, 0 blends fully
    PointF Location;                         // where the fill's top-left corner lies

    // A new bitmap of the source's size and format with the fill blended over it
    // from Location at Opacity; the source's alpha is kept.
    std::unique_ptr<RawBitmap> Apply(const RawBitmap *source, std::string *error = nullptr) const;

    // The bytes of multiplying first, then second, each from the top-left corner at
    // opacity, over opaque white of width x height in PageBGRA32, made row by row in
    // one pass: neither the white bitmap nor the one between the two blends is made.
    static std::unique_ptr<RawBitmap> MultiplyTwoOverWhite(int64_t width, int64_t height, const RawBitmap &first,
                                                           const RawBitmap &second, double opacity,
                                                           std::string *error = nullptr);
    // The bytes of blending, multiplied at full strength from the top-left corner,
    // what MultiplyTwoOverWhite(width, height, first, second, opacity) makes over
    // source: row by row, without making that bitmap.
    static std::unique_ptr<RawBitmap> MultiplyByTwoOverWhite(const RawBitmap &source, int64_t width, int64_t height,
                                                             const RawBitmap &first, const RawBitmap &second,
                                                             double opacity, std::string *error = nullptr);
};

class InvertEffectRaw {
public:
    // Every colour channel v becomes its maximum minus v; alpha stays.
    static bool ApplyInPlace(RawBitmap *bitmap, std::string *error = nullptr);
    static std::unique_ptr<RawBitmap> Apply(const RawBitmap *source, std::string *error = nullptr);
};

class MapEffectRaw {
public:
    // Red, green and blue of every pixel through their tables (grey through the
    // red table; CMYK's cyan, magenta and yellow through red, green and blue);
    // alpha and black stay.
    static bool ApplyInPlace(RawBitmap *bitmap, const ChannelTable &red, const ChannelTable &green,
                             const ChannelTable &blue, std::string *error = nullptr);
    static std::unique_ptr<RawBitmap> Apply(const RawBitmap *source, const ChannelTable &red, const ChannelTable &green,
                                            const ChannelTable &blue, std::string *error = nullptr);
};

class ScaleEffectRaw {
public:
    // A new bitmap of width x height: shrinking averages the area each target
    // pixel covers, enlarging interpolates bilinearly between pixel centres,
    // rounded per channel. nullptr when a side is 0 or below.
    static std::unique_ptr<RawBitmap> BilinearScale(const RawBitmap *source, int64_t width, int64_t height,
                                                    std::string *error = nullptr);
};

}  // namespace qv
