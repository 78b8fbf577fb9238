#pragma once
#include "platform/rawbitmap/MPImageFilterRaw.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ostrel {

// Compares two bitmaps of equal size pixel by pixel into a result mask: every
// changed pixel in one colour, every other in another, with the number of
// changed pixels. Exact (tolerance 0: any channel differs, alpha included) or
// by colour distance in red, green and blue above the tolerance (1 to 442).
// Failures are reported through Difference, ErrorCode and errorText, never by
// exceptions.
class ImageComparerRaw : public qv::MPImageFilterRaw {
public:
    enum class DifferenceValue : int64_t { ERROR = -1, NONE = 0, PIXELDEPTH = 1, SIZE = 2, PIXELS = 3, COLORSPACE = 4 };

    ImageComparerRaw() = default;
    ~ImageComparerRaw() override;

    // The new result mask, or nullptr when the comparison is refused.
    std::unique_ptr<qv::RawBitmap> Compare(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance,
                                           int resultMaskFormat, uint32_t foundDiffResultColor,
                                           uint32_t notFoundResultColor);
    // The same in the background. p1 and p2 must stay alive until complete has
    // been called (on the runner's thread); the mask is then takeAsyncResult().
    // false (and complete never called) when the comparison is refused.
    bool CompareAsync(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance, int resultMaskFormat,
                      uint32_t foundDiffResultColor, uint32_t notFoundResultColor, std::function<void()> complete);
    std::unique_ptr<qv::RawBitmap> takeAsyncResult();
    // The changed pixels only, counted as Compare counts them (the mask applies),
    // without a result mask; -1 when refused. Sets Difference and ChangedPixelCount.
    int64_t CountChanged(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance);
    // Whether at least one pixel differs exactly; stops at the first difference.
    // Changes neither Difference nor ChangedPixelCount.
    bool Compare(const qv::RawBitmap *p1, const qv::RawBitmap *p2);

    std::shared_ptr<const qv::RawBitmapMask> Mask() const;
    void setMask(std::shared_ptr<const qv::RawBitmapMask> mask);
    DifferenceValue Difference() const { return mDifference.load(); }
    int64_t ChangedPixelCount() const { return mChanged.load(); }
    // Why the last comparison was refused; empty after one that ran.
    std::string errorText() const;

private:
    struct Job;
    std::shared_ptr<Job> prepare(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance, int format,
                                 uint32_t found, uint32_t notFound, bool withResult = true);
    void runJob(Job &job);
    void finish(Job &job);
    void refuse(DifferenceValue d, int errorCode, std::string why);

    std::shared_ptr<const qv::RawBitmapMask> mMask;
    std::atomic<DifferenceValue> mDifference{DifferenceValue::NONE};
    std::atomic<int64_t> mChanged{0};
    mutable std::mutex mStateLock;  // guards mMask, mError and mAsyncResult
    std::string mError;
    std::unique_ptr<qv::RawBitmap> mAsyncResult;
};

}  // namespace ostrel
