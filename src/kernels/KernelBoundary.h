#pragma once
// Crossing the plug-in boundary with bitmaps, for both sides: a description of
// a caller's bitmap (view), the checked bitmap a plug-in makes of one (borrow),
// and the plug-in's own result handed out (release) and taken back (freeImage).
#include "kernels/KernelApi.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <cstring>
#include <memory>
#include <string>

namespace kernelboundary {

inline QvRawImage view(const qv::RawBitmap &bitmap)
{
    QvRawImage image{};
    image.width = bitmap.Width();
    image.height = bitmap.Height();
    image.rowBytes = bitmap.RowBytes();
    image.format = int32_t(bitmap.Format());
    image.pixels = const_cast<uint8_t *>(bitmap.data());  // the kernels only write their own results
    image.icc = bitmap.iccProfile().empty() ? nullptr : bitmap.iccProfile().data();
    image.iccSize = int64_t(bitmap.iccProfile().size());
    image.dotsPerMeterX = bitmap.dotsPerMeterX();
    image.dotsPerMeterY = bitmap.dotsPerMeterY();
    return image;
}

// A bitmap over the caller's memory, after every field has been checked.
inline std::unique_ptr<qv::RawBitmap> borrow(const QvRawImage *image, std::string *error)
{
    if (!image) {
        *error = "no bitmap";
        return nullptr;
    }
    auto bitmap = qv::RawBitmap::wrap(image->pixels, image->width, image->height, image->rowBytes,
                                      qv::RawBitmapFormat(image->format), error);
    if (!bitmap)
        return nullptr;
    if (image->icc && image->iccSize > 0 && image->iccSize < (int64_t(1) << 26))
        bitmap->setIccProfile(std::vector<uint8_t>(image->icc, image->icc + image->iccSize));
    bitmap->setDotsPerMeter(image->dotsPerMeterX, image->dotsPerMeterY);
    return bitmap;
}

// The setMask entry of a plug-in, for a kernel with setMask(shared mask):
// nullptr values clear the mask; otherwise the kernel keeps a mask over its own
// copy of the values, as the caller's memory may go away. 1 on success, else 0
// with "<where> - reason" in error.
template <class Kernel>
int32_t setMask(Kernel &kernel, const QvRawImage *values, const char *where, std::string &error) noexcept
{
    try {
        if (!values) {
            kernel.setMask(nullptr);
            return 1;
        }
        std::string why;
        auto borrowed = borrow(values, &why);
        auto copy = borrowed ? borrowed->clone(&why) : nullptr;
        auto mask = copy ? qv::RawBitmapMask::fromValues(std::move(copy), &why) : nullptr;
        if (!mask) {
            error = std::string(where) + " - " + why;
            return 0;
        }
        kernel.setMask(std::move(mask));
        return 1;
    } catch (...) {
        error = std::string(where) + " - out of memory";
        return 0;
    }
}

// A plug-in's result: the description first, so the pointer handed out is the
// holder's address. Plain pointers keep the holder standard-layout.
struct OwnedImage {
    QvRawImage image;
    qv::RawBitmap *bitmap;
};

inline QvRawImage *release(std::unique_ptr<qv::RawBitmap> bitmap)
{
    if (!bitmap)
        return nullptr;
    auto holder = std::make_unique<OwnedImage>();
    holder->image = view(*bitmap);
    holder->bitmap = bitmap.release();
    return &holder.release()->image;
}

inline void freeImage(QvRawImage *image)
{
    if (!image)
        return;
    std::unique_ptr<OwnedImage> holder(reinterpret_cast<OwnedImage *>(image));
    std::unique_ptr<qv::RawBitmap> bitmap(holder->bitmap);
}

}  // namespace kernelboundary
