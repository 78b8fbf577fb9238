#pragma once
#include "platform/rawbitmap/MPImageFilterRaw.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace veskin {

// Smooths a bitmap with a separable weighted average over 2r + 1 neighbours,
// first along rows, then along columns. The weights are squares of a triangle,
// (r + 1 - distance)^2, and at the edges only neighbours inside the bitmap are
// averaged, so a uniform bitmap stays uniform. Channels are 8 bits wide.
// Failures are reported through ErrorCode and errorText, never by exceptions.
class GaussianBlurEffectRaw : public qv::MPImageFilterRaw {
public:
    static constexpr int64_t kMaxRadius = 248;

    GaussianBlurEffectRaw() = default;  // radius -1 until one is set
    explicit GaussianBlurEffectRaw(int64_t radius) { setRadius(radius); }

    // A new blurred bitmap of the source's size and format, or nullptr.
    std::unique_ptr<qv::RawBitmap> Apply(const qv::RawBitmap *source);
    // Blurs the source itself; false when it cannot (the source is then unchanged,
    // except after a cancel during the vertical pass).
    bool ApplyInPlace(qv::RawBitmap *source);

    int64_t Radius() const { return mRadius; }
    // Clamped to 1 .. 248; setting the radius in force again does nothing.
    void setRadius(int64_t radius);
    const std::vector<int32_t> &weights() const { return mWeights; }

    std::shared_ptr<const qv::RawBitmapMask> Mask() const;
    void setMask(std::shared_ptr<const qv::RawBitmapMask> mask);
    std::string errorText() const;

private:
    bool check(const qv::RawBitmap &source);
    // false when cancelled during the horizontal pass (dst untouched then).
    bool run(const qv::RawBitmap &src, qv::RawBitmap &dst);
    void fail(int code, std::string why);

    int64_t mRadius = -1;
    std::vector<int32_t> mWeights;
    mutable std::mutex mStateLock;  // guards mMask and mError
    std::shared_ptr<const qv::RawBitmapMask> mMask;
    std::string mError;
};

}  // namespace veskin
