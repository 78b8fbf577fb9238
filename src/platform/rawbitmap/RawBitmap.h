#pragma once
#include "platform/rawbitmap/RawBitmapFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// A bitmap over its own or borrowed pixel memory: width, height, row bytes and
// pixel format. The layout is checked once, when the bitmap is made, so every
// operation may index rows and pixels without checking again.
class RawBitmap {
public:
    enum class Init { Zero, Uninitialised };
    using Releaser = std::function<void()>;

    // Own memory. rowBytes 0 takes the layer's own row bytes. nullptr (and the
    // reason in *error) for a bad layout or when the memory cannot be had.
    static std::unique_ptr<RawBitmap> create(int64_t width, int64_t height, RawBitmapFormat format,
                                             int64_t rowBytes = 0, std::string *error = nullptr,
                                             Init init = Init::Zero);
    // Borrowed memory: the caller keeps it alive while the bitmap lives; release
    // (when given) runs when the bitmap dies, so memory can go back to whoever
    // allocated it.
    static std::unique_ptr<RawBitmap> wrap(uint8_t *pixels, int64_t width, int64_t height,
                                           int64_t rowBytes, RawBitmapFormat format,
                                           std::string *error = nullptr, Releaser release = {});

    ~RawBitmap();
    RawBitmap(const RawBitmap &) = delete;
    RawBitmap &operator=(const RawBitmap &) = delete;

    int64_t Width() const { return mWidth; }
    int64_t Height() const { return mHeight; }
    int64_t RowBytes() const { return mRowBytes; }
    RawBitmapFormat Format() const { return mFormat; }
    const RawFormatInfo &info() const { return *mInfo; }
    int PixelBytes() const { return mInfo->pixelBytes; }
    int Channels() const { return mInfo->channels; }
    int Depth() const { return mInfo->depth; }
    int ColorSpace() const { return mInfo->colorSpace; }
    bool HasAlphaChannel() const { return mInfo->hasAlpha; }
    // Bytes of one row that hold pixels (without the padding).
    int64_t rowPixelBytes() const { return mWidth * mInfo->pixelBytes; }

    uint8_t *data() { return mPixels; }
    const uint8_t *data() const { return mPixels; }
    uint8_t *row(int64_t y) { return mPixels + y * mRowBytes; }
    const uint8_t *row(int64_t y) const { return mPixels + y * mRowBytes; }

    // A new bitmap of the same size in another format; nullptr when it cannot.
    std::unique_ptr<RawBitmap> Convert(RawBitmapFormat format, std::string *error = nullptr) const;
    std::unique_ptr<RawBitmap> clone(std::string *error = nullptr) const;
    // Same pixels, row for row (padding ignored).
    bool samePixels(const RawBitmap &other) const;

    // Image metadata that travels with a bitmap through the effects.
    const std::vector<uint8_t> &iccProfile() const { return mIcc; }
    void setIccProfile(std::vector<uint8_t> icc) { mIcc = std::move(icc); }
    int dotsPerMeterX() const { return mDpmX; }
    int dotsPerMeterY() const { return mDpmY; }
    void setDotsPerMeter(int x, int y) { mDpmX = x; mDpmY = y; }
    void copyMetadataFrom(const RawBitmap &other);

private:
    RawBitmap() = default;

    uint8_t *mPixels = nullptr;
    int64_t mWidth = 0, mHeight = 0, mRowBytes = 0;
    RawBitmapFormat mFormat = RawBitmapFormat::Gray8;
    const RawFormatInfo *mInfo = nullptr;
    Releaser mRelease;
    std::vector<uint8_t> mIcc;
    int mDpmX = 0, mDpmY = 0;
};

}  // namespace qv
