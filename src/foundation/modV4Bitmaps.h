#pragma once
// Pictures to raw bitmaps and back; safe on any thread (QImage only).
// Header-only: whoever includes it links qv_rawbitmap, and nothing else has to.
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapConverter.h"

#include <QImage>
#include <memory>
#include <stdexcept>
#include <string>

namespace modV4Globals {

// A new raw bitmap holding a copy of the picture's pixels. Throws std::runtime_error
// when the picture cannot be converted (a null picture, a size too large).
inline std::unique_ptr<qv::RawBitmap> p2rbm(const QImage &picture)
{
    std::string error;
    auto bitmap = qv::RawBitmapConverter::FromPicture(picture, &error);
    if (!bitmap)
        throw std::runtime_error("p2rbm: " + (error.empty() ? std::string("no picture") : error));
    return bitmap;
}

// A new picture of the bitmap. Throws std::runtime_error when none can be made.
inline QImage rbm2p(const qv::RawBitmap &bitmap)
{
    QImage picture = qv::RawBitmapConverter::ToPicture(bitmap, false);
    if (picture.isNull())
        throw std::runtime_error("rbm2p: the bitmap cannot be made into a picture");
    return picture;
}

}  // namespace modV4Globals
