/*
 * Tests single colours channel by channel and scans images with a caller's test, either counting
 * the pixels that pass or finding the rectangle around them.
 */
#include "Pixels.h"

#include <cstdlib>

namespace e2e {

bool isNear(QRgb colour, QRgb want, int tolerance)
{
    // Both ends count: with 200 wanted and a tolerance of 8, 192 to 208 pass.
    return std::abs(qRed(colour) - qRed(want)) <= tolerance && std::abs(qGreen(colour) - qGreen(want)) <= tolerance
           && std::abs(qBlue(colour) - qBlue(want)) <= tolerance;
}

bool isDark(QRgb colour, int most)
{
    return qRed(colour) <= most && qGreen(colour) <= most && qBlue(colour) <= most;
}

qint64 countPixels(const QImage &image, const QRect &area, const PixelTest &test)
{
    // In RGB32 each pixel is one QRgb, so lines can be read directly whatever the image's own
    // format. An area outside the image clips to nothing and counts 0.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect clipped = area.intersected(rgb.rect());
    qint64 count = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += test(line[x]) ? 1 : 0;
    }
    return count;
}

qint64 countPixels(const QImage &image, const PixelTest &test) { return countPixels(image, image.rect(), test); }

QRect boundsOf(const QImage &image, const PixelTest &test)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Starts null; uniting with a null rectangle gives the other one, so the first hit sets the
    // bounds.
    QRect bounds;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (test(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

}  // namespace e2e
