#pragma once
#include "platform/rawbitmap/RawBitmap.h"

#include <QImage>

#include <memory>
#include <string>

namespace qv {

// Pictures (QImage) to raw bitmaps and back.
class RawBitmapConverter {
public:
    // A new PageBGRA32 bitmap holding a copy of the picture's pixels (sharing
    // nothing with it), with its colour profile and resolution. nullptr for a
    // null picture.
    static std::unique_ptr<RawBitmap> FromPicture(const QImage &picture, std::string *error = nullptr);
    // A new picture of the bitmap: Format_ARGB32 when the bitmap has an alpha
    // channel, else Format_RGB32. favorAlphaChannelOverMask is kept for the
    // callers' sake: pictures here have no separate mask. A null QImage when
    // it cannot be made.
    static QImage ToPicture(const RawBitmap &bitmap, bool favorAlphaChannelOverMask = false);
    // A bitmap over the picture's own pixels, without a copy, when the picture
    // is Format_ARGB32 or Format_RGB32 (else nullptr). The picture must outlive
    // the bitmap and must not be detached (copied on write) meanwhile.
    static std::unique_ptr<RawBitmap> Borrow(QImage &picture, std::string *error = nullptr);
    // A read-only bitmap over the pixels of a picture that may be shared, without a
    // copy and without detaching it, under the same conditions as Borrow. The
    // picture must outlive the bitmap.
    static std::unique_ptr<const RawBitmap> View(const QImage &picture, std::string *error = nullptr);
};

}  // namespace qv
