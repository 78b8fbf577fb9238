#pragma once
#include "kernels/loader/KernelPlugins.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <QString>

#include <functional>
#include <memory>

namespace kernels {

// The program's handle on the comparer of libOstrel.so: compares two bitmaps
// into a new result mask with the count of changed pixels. A refused
// comparison gives nullptr; Difference, ErrorCode and errorText tell why.
class ImageComparerRaw {
public:
    enum DifferenceValue : int64_t { ERROR = -1, NONE = 0, PIXELDEPTH = 1, SIZE = 2, PIXELS = 3, COLORSPACE = 4 };

    explicit ImageComparerRaw(const KernelPlugins &plugins = KernelPlugins::shared());
    ~ImageComparerRaw();
    ImageComparerRaw(const ImageComparerRaw &) = delete;
    ImageComparerRaw &operator=(const ImageComparerRaw &) = delete;

    // false when the plug-in is not loaded; every call then fails.
    bool isValid() const { return mSelf != nullptr; }

    std::unique_ptr<qv::RawBitmap> Compare(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance,
                                           int resultMaskFormat, uint32_t foundDiffResultColor,
                                           uint32_t notFoundResultColor);
    // Whether any pixel differs exactly.
    bool Compare(const qv::RawBitmap *p1, const qv::RawBitmap *p2);
    // The changed pixels as Compare counts them, without a result mask; -1 when refused.
    int64_t CountChanged(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance);
    // In the background; complete gets the result mask on a worker thread. The
    // inputs are kept alive until then. false (complete never called) when refused.
    using Completion = std::function<void(std::unique_ptr<qv::RawBitmap>)>;
    bool CompareAsync(std::shared_ptr<const qv::RawBitmap> p1, std::shared_ptr<const qv::RawBitmap> p2, int tolerance,
                      int resultMaskFormat, uint32_t foundDiffResultColor, uint32_t notFoundResultColor,
                      Completion complete);

    // nullptr removes the mask. false when the mask cannot be used.
    bool setMask(const qv::RawBitmapMask *mask);
    DifferenceValue Difference() const;
    int64_t ChangedPixelCount() const;
    int ErrorCode() const;
    QString errorText() const;
    void Cancel();
    bool Canceled() const;
    void setMultiprocessingHint(int hint);
    void setMaximumCPUCores(int cores);

private:
    const QvComparerApi *mApi = nullptr;
    QvComparer *mSelf = nullptr;
};

// Takes a bitmap a plug-in returned: its memory goes back to the plug-in.
std::unique_ptr<qv::RawBitmap> adoptPluginImage(QvRawImage *image, void (*freeImage)(QvRawImage *));

}  // namespace kernels
