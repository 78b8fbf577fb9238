/*
 * Compares two bitmaps pixel by pixel, paints a result picture with one colour for changed pixels
 * and another for the rest, and counts the changed ones. The checks on the arguments come first
 * and return at the first failure without a picture, so their order decides which difference is
 * reported. At tolerance 0 the stored channels must match; above it, refRgb brings both pixels to
 * RGB and their distance decides.
 */
#pragma once
// REFERENCE IMPLEMENTATION, for tests and benchmarks only: the pixel comparer
// written as plainly as possible, one pixel and one channel at a time on one
// thread, straight from its rules. The optimised comparer must give results
// identical to this one.
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace qv::reference {

enum ReferenceDifference { RefERROR = -1, RefNONE = 0, RefPIXELDEPTH = 1, RefSIZE = 2, RefPIXELS = 3, RefCOLORSPACE = 4 };

// difference starts as RefERROR, so a refusal for bad arguments or a failed allocation sets just
// errorCode, while two bitmaps that do not match in kind or size set difference and leave
// errorCode 0.
struct ReferenceCompareResult {
    std::unique_ptr<RawBitmap> mask;  // nullptr when refused
    int64_t changed = 0;
    int difference = RefERROR;
    int errorCode = 0;
};

inline uint32_t refChannel(const RawBitmap &b, const uint8_t *px, int pos)
{
    if (b.Depth() == 8)
        return px[pos];
    // pos is an offset in bytes and the address need not be aligned for 16 bits, so the value is
    // copied out rather than read through a cast pointer.
    uint16_t v;
    std::memcpy(&v, px + pos, 2);
    return v;
}

// Channel k of a pixel in channel order; a channel the bitmap lacks (alpha of a
// format without one) reads as fully opaque.
inline uint32_t refListed(const RawBitmap &b, const uint8_t *px, int k)
{
    if (k >= b.Channels())
        return b.Depth() == 8 ? 255u : 65535u;
    return refChannel(b, px, b.info().positions[size_t(k)]);
}

inline void refRgb(const RawBitmap &b, const uint8_t *px, int colorSpace, bool premultiply, int64_t out[3])
{
    const bool eight = b.Depth() == 8;
    const auto &f = b.info();
    // Grey fills the three values alike, so it weighs three times in the squared distance: a grey
    // step of 10 gives sqrt(300), cut to 17.
    if (colorSpace == 0) {
        out[0] = out[1] = out[2] = refChannel(b, px, f.red);
    } else if (colorSpace == 1) {
        out[0] = refChannel(b, px, f.red);
        out[1] = refChannel(b, px, f.green);
        out[2] = refChannel(b, px, f.blue);
    } else {
        const float full = eight ? 255.0f : 65535.0f;
        const float k = float(refChannel(b, px, f.black)) / full;
        const int pos[3] = {f.red, f.green, f.blue};
        for (int i = 0; i < 3; ++i) {
            // Full black gives 0 whatever the ink, and no ink with no black gives full. The float
            // steps and the cut to a whole number are part of the result, so rearranging the
            // formula can shift a value by one.
            const float v = (1.0f - (float(refChannel(b, px, pos[i])) / full * (1.0f - k) + k)) * full;
            out[i] = int64_t(v);
        }
    }
    if (premultiply) {
        const int64_t a = f.hasAlpha ? int64_t(refChannel(b, px, f.alpha)) : (eight ? 255 : 65535);
        // Using a + 1 keeps opaque pixels exact: 200 x 256 >> 8 = 200. Alpha 0 turns any colour
        // into 0, so two fully transparent pixels are equal here.
        for (int i = 0; i < 3; ++i)
            out[i] = (out[i] * (a + 1)) >> (eight ? 8 : 16);
    }
}

inline ReferenceCompareResult referenceCompare(const RawBitmap *p1, const RawBitmap *p2, int tolerance,
                                               int resultFormat, uint32_t found, uint32_t notFound,
                                               const RawBitmapMask *mask = nullptr)
{
    ReferenceCompareResult r;
    // The longest 8-bit distance is sqrt(3 x 255 x 255) = 441.67, cut to 441, so at tolerance 441
    // or 442 no 8-bit pixel counts as changed.
    if (!p1 || !p2 || tolerance < 0 || tolerance > 442 ||
        (resultFormat != 0 && resultFormat != 3 && resultFormat != 4)) {
        r.errorCode = 4;
        return r;
    }
    if (p1->ColorSpace() != p2->ColorSpace()) {
        r.difference = RefCOLORSPACE;
        return r;
    }
    if (p1->Depth() != p2->Depth()) {
        r.difference = RefPIXELDEPTH;
        return r;
    }
    if (p1->Width() != p2->Width() || p1->Height() != p2->Height()) {
        r.difference = RefSIZE;
        return r;
    }
    // The mask needs the depth of the pictures because its values are compared with the largest
    // value of that depth.
    if (mask && (mask->Width() != p1->Width() || mask->Height() != p1->Height() || mask->Depth() != p1->Depth())) {
        r.errorCode = 4;
        return r;
    }
    r.mask = RawBitmap::create(p1->Width(), p1->Height(), RawBitmapFormat(resultFormat));
    if (!r.mask) {
        r.errorCode = 11;
        return r;
    }
    const auto &rf = r.mask->info();
    uint8_t foundTable[4] = {0, 0, 0, 0}, notFoundTable[4] = {0, 0, 0, 0};
    int resultPos[3] = {0, 0, 0};
    if (resultFormat == 0) {
        // A grey result takes the mean of the colour's three bytes: 0xFF0000 becomes 85. resultPos
        // stays 0, 0, 0 in this case, so the write loop below stores that one byte three times.
        foundTable[0] = uint8_t((((found >> 16) & 255) + ((found >> 8) & 255) + (found & 255)) / 3);
        notFoundTable[0] = uint8_t((((notFound >> 16) & 255) + ((notFound >> 8) & 255) + (notFound & 255)) / 3);
    } else {
        foundTable[rf.red] = uint8_t(found >> 16);
        foundTable[rf.green] = uint8_t(found >> 8);
        foundTable[rf.blue] = uint8_t(found);
        notFoundTable[rf.red] = uint8_t(notFound >> 16);
        notFoundTable[rf.green] = uint8_t(notFound >> 8);
        notFoundTable[rf.blue] = uint8_t(notFound);
        for (int i = 0; i < 3; ++i)
            resultPos[i] = rf.positions[size_t(i)];
    }
    const bool eight = p1->Depth() == 8;
    const uint32_t maskMax = eight ? 255u : 65535u;
    const bool premultiply = p1->HasAlphaChannel();
    for (int64_t y = 0; y < p1->Height(); ++y) {
        for (int64_t x = 0; x < p1->Width(); ++x) {
            const uint8_t *a = p1->row(y) + x * p1->PixelBytes();
            const uint8_t *b = p2->row(y) + x * p2->PixelBytes();
            bool changed = false;
            // Only the top mask value exempts a pixel; under 254 in an 8-bit mask it is compared
            // in full.
            if (mask && mask->value(x, y) == maskMax) {
                changed = false;
            } else if (tolerance == 0) {
                // Stored values are compared without premultiplying, so transparent pixels whose
                // hidden colours differ are changed here, though they would be equal at a
                // tolerance above 0.
                for (int k = 0; k < p1->Channels() && !changed; ++k)
                    changed = refListed(*p1, a, k) != refListed(*p2, b, k);
            } else {
                int64_t c1[3], c2[3];
                refRgb(*p1, a, p1->ColorSpace(), premultiply, c1);
                refRgb(*p2, b, p1->ColorSpace(), premultiply, c2);
                int64_t sum = 0;
                for (int i = 0; i < 3; ++i)
                    sum += (c1[i] - c2[i]) * (c1[i] - c2[i]);
                // The root is cut before the comparison, and the distance must exceed the
                // tolerance: a sum of 120 gives 10, which tolerance 10 accepts.
                const int64_t dist = eight ? int64_t(std::sqrt(float(sum))) : int64_t(std::sqrt(double(sum)));
                changed = dist > tolerance;
            }
            uint8_t *out = r.mask->row(y) + x * rf.pixelBytes;
            const uint8_t *table = changed ? foundTable : notFoundTable;
            for (int i = 0; i < 3; ++i)
                out[resultPos[i]] = table[resultPos[i]];
            if (resultFormat == 4)
                out[rf.alpha] = 255;  // the result of format 4 is opaque
            if (changed)
                ++r.changed;
        }
    }
    r.difference = r.changed > 0 ? RefPIXELS : RefNONE;
    return r;
}

}  // namespace qv::reference
