#pragma once
#include <QImage>

namespace modDifference {

// A new 32-bit picture, filled opaque white: the compositions rely on it.
// Sizes beyond the render bound (about 400 megapixels) or below 1 give a null image.
QImage newWhitePicture(int width, int height);
// Whether a picture of this size is within those bounds.
bool pictureSizeAllowed(qint64 width, qint64 height);

// Both page pictures at one size: the larger width by the larger height, each
// picture copied unscaled into the top-left corner of a white picture. Pictures
// of equal size come back as they are (shared, not copied).
// Returns false when a picture is missing or the padded size cannot be made.
bool padToCommonSize(const QImage &pic1, const QImage &pic2, QImage &out1, QImage &out2);

} // namespace modDifference
