#pragma once
#include <cstdint>

namespace qv {

class RawBitmap;

// Copies src into dst (same size, any two formats), converting each pixel:
// 8-bit values widen by x257 and 16-bit narrow with rounding; grey becomes
// red = green = blue and colour becomes grey by Rec. 601 luma; CMYK becomes
// colour by the comparer's formula; a missing alpha channel reads as opaque.
void convertPixels(const RawBitmap &src, RawBitmap &dst);

// Rec. 601 luma in 16-bit fixed point; 255, 255, 255 gives 255.
inline uint32_t lumaRec601(uint32_t r, uint32_t g, uint32_t b)
{
    return (r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16;
}

}  // namespace qv
