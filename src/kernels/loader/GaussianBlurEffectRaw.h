#pragma once
#include "kernels/loader/KernelPlugins.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <QString>

#include <memory>

namespace kernels {

// The program's handle on the blur of libVeskin.so.
class GaussianBlurEffectRaw {
public:
    explicit GaussianBlurEffectRaw(int64_t radius, const KernelPlugins &plugins = KernelPlugins::shared());
    ~GaussianBlurEffectRaw();
    GaussianBlurEffectRaw(const GaussianBlurEffectRaw &) = delete;
    GaussianBlurEffectRaw &operator=(const GaussianBlurEffectRaw &) = delete;

    bool isValid() const { return mSelf != nullptr; }
    // A new blurred bitmap, or nullptr (a nil source, or see errorText).
    std::unique_ptr<qv::RawBitmap> Apply(const qv::RawBitmap *source);
    bool ApplyInPlace(qv::RawBitmap *source);
    int64_t Radius() const;
    void setRadius(int64_t radius);
    bool setMask(const qv::RawBitmapMask *mask);
    int ErrorCode() const;
    QString errorText() const;
    void Cancel();
    void setMultiprocessingHint(int hint);

private:
    const QvBlurApi *mApi = nullptr;
    QvBlur *mSelf = nullptr;
};

}  // namespace kernels
