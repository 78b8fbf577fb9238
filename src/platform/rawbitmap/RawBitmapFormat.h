#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qv {

// Pixel formats of the raw-bitmap layer. The numbers are part of the plug-in
// boundary and of saved call sites, so they never change. PageBGRA32 has the
// memory order of QImage::Format_ARGB32 on little-endian machines, so rendered
// pages can be wrapped without a copy.
enum class RawBitmapFormat : int32_t {
    Gray8 = 0,
    GrayAlpha8 = 1,
    BGR24 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    PageBGRA32 = 5,
    Gray16 = 6,
    RGB48 = 7,
    RGBA64 = 8,
    CMYK32 = 9,
};

enum RawColorSpace : int32_t { ColorSpaceGray = 0, ColorSpaceRGB = 1, ColorSpaceCMYK = 2 };

struct RawFormatInfo {
    int channels;    // channels per pixel, alpha included
    int depth;       // bits per channel: 8 or 16
    int pixelBytes;  // bytes from one pixel to the next
    int colorSpace;  // RawColorSpace
    bool hasAlpha;
    // Byte positions within a pixel (16-bit formats: of the 16-bit value); -1 for none.
    // Grey formats name their grey channel as red, green and blue.
    int red, green, blue, alpha, black;
    std::array<int, 4> positions;  // one entry per channel, in channel order
};

// Description of a format, or nullptr for a number that names none.
const RawFormatInfo *formatInfo(int32_t format);
inline const RawFormatInfo *formatInfo(RawBitmapFormat f) { return formatInfo(static_cast<int32_t>(f)); }

// The largest side and the largest buffer the layer accepts. Sides must fit the
// 32-bit fields the kernels work with; the byte limit keeps a damaged size from
// asking for absurd memory.
constexpr int64_t kMaxSide = 1 << 20;
constexpr int64_t kMaxBufferBytes = int64_t(1) << 34;

// Empty when a bitmap of this layout may be created or wrapped, else why not.
std::string validateLayout(int64_t width, int64_t height, int64_t rowBytes, int32_t format);

// Row bytes the layer chooses for its own bitmaps: the pixel bytes rounded up to 4.
int64_t defaultRowBytes(int64_t width, RawBitmapFormat format);

}  // namespace qv
