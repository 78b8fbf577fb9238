/*
 * Converts a QImage to a newly owned raw bitmap and back through qv::RawBitmapConverter, turning
 * an empty result in either direction into a std::runtime_error, so a caller gets a usable object
 * or an exception.
 */
#include "foundation/modV4Bitmaps.h"

#include "platform/rawbitmap/RawBitmapConverter.h"

#include <stdexcept>
#include <string>

namespace modV4Globals {

std::unique_ptr<qv::RawBitmap> p2rbm(const QImage &picture)
{
    std::string error;
    auto bitmap = qv::RawBitmapConverter::FromPicture(picture, &error);
    if (!bitmap)
        throw std::runtime_error("p2rbm: " + (error.empty() ? std::string("no picture") : error));
    return bitmap;
}

QImage rbm2p(const qv::RawBitmap &bitmap)
{
    QImage picture = qv::RawBitmapConverter::ToPicture(bitmap, false);
    if (picture.isNull())
        throw std::runtime_error("rbm2p: the bitmap cannot be made into a picture");
    return picture;
}

}  // namespace modV4Globals
