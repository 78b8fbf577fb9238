#pragma once
// Unturned rectangle shapes painted as a handful of plain fills. The painter's
// antialiased path costs a stroker, a rasteriser and, for anything taller than a few
// dozen rows, a hand-over to its thread pool per batch of spans; the overlays of one
// pass hold dozens of such shapes, so they cost as much as the page picture under
// them. Here the coverage of every edge pixel is worked out as the rasteriser works
// it out (area of the shape in the pixel, on its 1/64-pixel grid), runs of equal
// coverage become one whole-pixel fill each, and fills are cut into bands the painter
// blends on the calling thread.
#include <QColor>
#include <QRect>
#include <QVarLengthArray>

class QPainter;
class RectShape;
class OvalShape;

namespace modPictureViewPaint {


// Where the plain fills of the stand-in painters below go. The painter's raster
// engine hands every row of a fill to its blend function on its own, which for the
// tall, one- or two-pixel-wide sides of outlines costs far more than the pixels; so
// where the painter draws into a 32-bit picture (its own or a widget's backing
// store) unscaled, the fills are blended straight into that picture's rows, with the
// painter's own arithmetic (the same pixels to the bit), inside its system clip.
// Elsewhere they go through the painter.
class PixelSink {
public:
    explicit PixelSink(QPainter &g);
    QPainter &painter() const { return mG; }
    // Source-over blend of the premultiplied colour p over the whole pixels of r
    // (painter coordinates), as QPainter::fillRect does it.
    void fill(const QRect &r, QRgb p);
    void fill(const QRect &r, const QColor &c);
    // Source-over blend of n premultiplied pixels starting at (x, y), as drawImage
    // does it.
    void blend(int x, int y, const QRgb *pixels, int n);
    bool writesDirectly() const { return mBits != nullptr; }

    // The pixels filled by every sink so far, each once per fill that reaches it
    // (main thread only; counted for the tests).
    static qint64 pixelsFilled() { return sFilled; }
    static void resetPixelsFilled() { sFilled = 0; }

private:
    QPainter &mG;
    uchar *mBits = nullptr;
    qsizetype mRowBytes = 0;
    QPoint mOffset;  // painter coordinates to picture pixels
    QVarLengthArray<QRect, 4> mClip;  // in picture pixels
    static inline qint64 sFilled = 0;
};

// Paints shape, whose group places it at (originX, originY), as RectShape::paint
// would: the fill, then the border centred on the outline with bevelled corners (a
// border of one pixel or less as the painter's hairline). canvas bounds what is
// drawn. Returns false, having drawn nothing, where it cannot stand in for the
// shape: a turned, oval or otherwise derived shape, a painter that is transformed,
// translucent or not in source-over mode, or a border at least as wide as the shape.
bool paintUprightRect(QPainter &g, const RectShape &shape, double originX, double originY, const QRect &canvas);
bool paintUprightRect(PixelSink &sink, const RectShape &shape, double originX, double originY, const QRect &canvas);

// Paints an unturned oval as OvalShape::paint would: the fill, then a border wider
// than a pixel centred on the outline. The coverage is worked out per pixel (from the
// distance to the outline, on a finer grid where the oval is small), written into a
// picture of the oval's extent and blended with one drawImage, as the painter blends
// spans of that coverage. Returns false, drawing nothing, for a turned or derived
// shape, a hairline, a tiny or enormous oval, or a painter as paintUprightRect refuses.
bool paintUprightOval(QPainter &g, const OvalShape &shape, double originX, double originY, const QRect &canvas);
bool paintUprightOval(PixelSink &sink, const OvalShape &shape, double originX, double originY, const QRect &canvas);

// Whether g draws as the two painters above expect: untransformed, opaque, source over.
bool drawsPlainly(const QPainter &g);

// The painter's rounding of each channel of a premultiplied pixel times a / 255.
QRgb byteMul(QRgb x, uint a);

// A colour with an opacity of 0 to 100 as the shapes paint it.
QColor paintOf(QColor c, double opacity);

// A fill of whole pixels in bands short enough for the painter to blend on this
// thread (each band one batch of spans below its thread-pool threshold).
void fillOnThisThread(QPainter &g, const QRect &r, const QColor &c);

}  // namespace modPictureViewPaint
