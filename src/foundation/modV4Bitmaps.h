#pragma once
// Pictures to raw bitmaps and back; safe on any thread (QImage only).
#include "platform/rawbitmap/RawBitmap.h"

#include <QImage>
#include <memory>

namespace modV4Globals {

// A new raw bitmap holding a copy of the picture's pixels. Throws std::runtime_error
// when the picture cannot be converted (a null picture, a size too large).
std::unique_ptr<qv::RawBitmap> p2rbm(const QImage &picture);
// A new picture of the bitmap. Throws std::runtime_error when none can be made.
QImage rbm2p(const qv::RawBitmap &bitmap);

}  // namespace modV4Globals
