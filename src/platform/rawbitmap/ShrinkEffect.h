#pragma once
// Shrinking for the screen: every target pixel is the mean of the source area it
// covers, as ScaleEffectRaw shrinks, but with the weights of each axis in 1/4096 and
// 32-bit sums, so a page is made several times faster (the screen needs no exact
// rounding: a channel comes out within one step of ScaleEffectRaw's).
#include "platform/rawbitmap/RawBitmap.h"

#include <string>

namespace qv {

class ShrinkEffectRaw {
public:
    // The source averaged down into target (its size is the target size), both of one
    // 4-byte 8-bit format, the target no larger than the source either way; runs
    // banded over all cores. false, with the reason, for anything else.
    static bool ApplyInto(const RawBitmap &source, RawBitmap &target, std::string *error = nullptr);
};

}  // namespace qv
