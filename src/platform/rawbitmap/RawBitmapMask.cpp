/*
 * Builds mask values either by extracting one channel into a new grey bitmap or by taking over a
 * finished one. Both ways end in the private constructor with Gray8 or Gray16 values, and 16-bit
 * rows start at even addresses, which row16 relies on for its cast.
 */
#include "platform/rawbitmap/RawBitmapMask.h"

#include <cstring>

namespace qv {

std::shared_ptr<RawBitmapMask> RawBitmapMask::create(const RawBitmap &source, bool invert, int channel,
                                                     std::string *error)
{
    const RawFormatInfo &f = source.info();
    // The count includes alpha, so channel 3 of RGBA32 is valid and picks alpha.
    if (channel < 0 || channel >= f.channels) {
        if (error)
            *error = "RawBitmapMask.create - no channel " + std::to_string(channel);
        return nullptr;
    }
    const bool wide = f.depth == 16;
    // 16-bit values are kept 2-aligned: the layer's own row bytes are multiples of 4.
    auto values = RawBitmap::create(source.Width(), source.Height(),
                                    wide ? RawBitmapFormat::Gray16 : RawBitmapFormat::Gray8, 0, error);
    if (!values)
        return nullptr;
    // Maps channel order to memory order: channel 0 of PageBGRA32 is read from byte 2 of each
    // pixel.
    const int pos = f.positions[size_t(channel)];
    const uint32_t max = wide ? 65535u : 255u;
    for (int64_t y = 0; y < source.Height(); ++y) {
        const uint8_t *s = source.row(y);
        uint8_t *d = values->row(y);
        for (int64_t x = 0; x < source.Width(); ++x) {
            const uint8_t *px = s + x * f.pixelBytes + pos;
            if (wide) {
                uint16_t v;
                // The source may wrap borrowed memory at an odd address, so the value is copied
                // out instead of read through a uint16_t pointer.
                std::memcpy(&v, px, 2);
                if (invert)
                    v = uint16_t(max - v);
                std::memcpy(d + 2 * x, &v, 2);
            } else {
                d[x] = invert ? uint8_t(max - *px) : *px;
            }
        }
    }
    return std::shared_ptr<RawBitmapMask>(new RawBitmapMask(std::move(values)));
}

std::shared_ptr<RawBitmapMask> RawBitmapMask::fromValues(std::unique_ptr<RawBitmap> values, std::string *error)
{
    if (!values || (values->Format() != RawBitmapFormat::Gray8 && values->Format() != RawBitmapFormat::Gray16)) {
        if (error)
            *error = "RawBitmapMask.fromValues - mask values must be Gray8 or Gray16";
        return nullptr;
    }
    // The low bit of the OR is set when either the address or the row bytes is odd. Both must be
    // even: with 7 row bytes, row 1 would start at an odd address even if row 0 did not.
    if (values->Format() == RawBitmapFormat::Gray16 &&
        ((reinterpret_cast<uintptr_t>(values->data()) | uintptr_t(values->RowBytes())) & 1u)) {
        // Copy into the layer's own memory, whose rows are 4-byte aligned.
        auto aligned = RawBitmap::create(values->Width(), values->Height(), RawBitmapFormat::Gray16, 0, error);
        if (!aligned)
            return nullptr;
        // The two strides can differ, so each row is copied by its pixel bytes alone.
        for (int64_t y = 0; y < values->Height(); ++y)
            std::memcpy(aligned->row(y), values->row(y), size_t(values->rowPixelBytes()));
        // The bitmap handed in dies here, which runs its release if it wrapped borrowed memory.
        values = std::move(aligned);
    }
    return std::shared_ptr<RawBitmapMask>(new RawBitmapMask(std::move(values)));
}

}  // namespace qv
