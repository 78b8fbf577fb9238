#pragma once
// Small checks on screenshots. Colours are compared with a tolerance: the X server's
// 24-bit visual and font smoothing make exact matches brittle.
#include <QImage>
#include <QRect>

#include <functional>

namespace e2e {

using PixelTest = std::function<bool(QRgb)>;

// Every channel within tolerance of want's.
bool isNear(QRgb colour, QRgb want, int tolerance = 8);
// Every channel at most `most` (text, black rules and frames).
bool isDark(QRgb colour, int most = 100);

// Pixels of image inside area (clipped to the image) that pass test.
qint64 countPixels(const QImage &image, const QRect &area, const PixelTest &test);
qint64 countPixels(const QImage &image, const PixelTest &test);

// The smallest rectangle holding every pixel that passes test; null when none does.
QRect boundsOf(const QImage &image, const PixelTest &test);

}  // namespace e2e
