#pragma once
#include "platform/rawbitmap/RawBitmap.h"

#include <memory>
#include <string>

namespace qv {

// Per-pixel mask values for the filters: one 8-bit value per pixel (for 8-bit
// bitmaps) or one 16-bit value (for 16-bit bitmaps). The maximum value leaves a
// pixel out of the comparison or protects it from the blur.
class RawBitmapMask {
public:
    // From one channel (0 = first) of a bitmap, optionally inverted.
    static std::shared_ptr<RawBitmapMask> create(const RawBitmap &source, bool invert, int channel,
                                                 std::string *error = nullptr);
    // Takes a Gray8 or Gray16 bitmap as the values.
    static std::shared_ptr<RawBitmapMask> fromValues(std::unique_ptr<RawBitmap> values,
                                                     std::string *error = nullptr);

    int64_t Width() const { return mValues->Width(); }
    int64_t Height() const { return mValues->Height(); }
    int Depth() const { return mValues->Depth(); }
    const uint8_t *row8(int64_t y) const { return mValues->row(y); }
    const uint16_t *row16(int64_t y) const { return reinterpret_cast<const uint16_t *>(mValues->row(y)); }
    uint32_t value(int64_t x, int64_t y) const { return Depth() == 8 ? row8(y)[x] : row16(y)[x]; }
    const RawBitmap &values() const { return *mValues; }

private:
    explicit RawBitmapMask(std::unique_ptr<RawBitmap> values) : mValues(std::move(values)) {}
    std::unique_ptr<RawBitmap> mValues;
};

}  // namespace qv
