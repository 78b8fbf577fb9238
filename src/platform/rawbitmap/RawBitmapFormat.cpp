/*
 * Describes the pixel formats in one table and checks bitmap layouts against it. validateLayout
 * and defaultRowBytes both get the pixel size through formatInfo, which also turns away unknown
 * numbers. Failure shows as nullptr, a non-empty reason or 0 respectively.
 */
#include "platform/rawbitmap/RawBitmapFormat.h"

namespace qv {

namespace {
// Indexed by the RawBitmapFormat number, so entries must stay in enum order. Positions are byte
// offsets: in BGR24 channel 0, red, lies at byte 2, and in RGB48 green starts at byte 2.
constexpr RawFormatInfo kFormats[] = {
    // ch depth bytes colour space      alpha  r   g   b   a   k   positions
    {1, 8, 1, ColorSpaceGray, false, 0, 0, 0, -1, -1, {0, -1, -1, -1}},   // Gray8
    {2, 8, 2, ColorSpaceGray, true, 0, 0, 0, 1, -1, {0, 1, -1, -1}},      // GrayAlpha8
    {3, 8, 3, ColorSpaceRGB, false, 2, 1, 0, -1, -1, {2, 1, 0, -1}},      // BGR24
    {3, 8, 3, ColorSpaceRGB, false, 0, 1, 2, -1, -1, {0, 1, 2, -1}},      // RGB24
    {4, 8, 4, ColorSpaceRGB, true, 0, 1, 2, 3, -1, {0, 1, 2, 3}},         // RGBA32
    {4, 8, 4, ColorSpaceRGB, true, 2, 1, 0, 3, -1, {2, 1, 0, 3}},         // PageBGRA32
    {1, 16, 2, ColorSpaceGray, false, 0, 0, 0, -1, -1, {0, -1, -1, -1}},  // Gray16
    {3, 16, 6, ColorSpaceRGB, false, 0, 2, 4, -1, -1, {0, 2, 4, -1}},     // RGB48
    {4, 16, 8, ColorSpaceRGB, true, 0, 2, 4, 6, -1, {0, 2, 4, 6}},        // RGBA64
    {4, 8, 4, ColorSpaceCMYK, false, 0, 1, 2, -1, 3, {0, 1, 2, 3}},       // CMYK32
};
}  // namespace

const RawFormatInfo *formatInfo(int32_t format)
{
    if (format < 0 || format >= int32_t(sizeof kFormats / sizeof kFormats[0]))
        return nullptr;
    // Points into static storage, so callers may keep the pointer and never free it.
    return &kFormats[format];
}

std::string validateLayout(int64_t width, int64_t height, int64_t rowBytes, int32_t format)
{
    const RawFormatInfo *info = formatInfo(format);
    if (!info)
        return "unknown pixel format " + std::to_string(format);
    if (width <= 0 || height <= 0)
        return "empty or negative size " + std::to_string(width) + " x " + std::to_string(height);
    if (width > kMaxSide || height > kMaxSide)
        return "size " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
    const int64_t minRow = width * info->pixelBytes;  // cannot overflow: width <= 2^20
    if (rowBytes < minRow)
        return "row bytes " + std::to_string(rowBytes) + " below " + std::to_string(minRow);
    // Dividing avoids overflow in rowBytes x height, and height is above 0 by now. With 1000 rows
    // the limit is 17179869 bytes per row.
    if (rowBytes > kMaxBufferBytes || rowBytes > kMaxBufferBytes / height)
        return "buffer of " + std::to_string(height) + " rows of " + std::to_string(rowBytes) +
               " bytes is too large";
    return {};
}

int64_t defaultRowBytes(int64_t width, RawBitmapFormat format)
{
    const RawFormatInfo *info = formatInfo(format);
    if (!info || width <= 0 || width > kMaxSide)
        return 0;
    // Adding 3 and clearing the low two bits rounds up: 5 pixels of BGR24 take 15 bytes and get
    // 16.
    return (width * info->pixelBytes + 3) & ~int64_t(3);
}

}  // namespace qv
