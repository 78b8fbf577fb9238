#pragma once
// The arithmetic of the picture view: zoom steps, the scrollable extent, scroll-bar
// steps, re-centring after a zoom, fitting a rectangle or an annotation, coordinate
// conversions and the placement of a document's overlays. Pure functions, so the
// worked values can be checked without a widget.
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <optional>

namespace modPictureViewMath {

// The zoom steps, ascending (view pixels per page point; 1 = 100 %).
inline constexpr std::array<double, 14> kZoomSteps{0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 3, 4, 5, 6, 8, 10};
// The margin right of and below the zoomed picture.
inline constexpr qint64 kExtentMargin = 24;
// The largest zoom a fit reaches.
inline constexpr double kMaxFitFactor = 10;
// A scroll position is held in 32-bit origins: no extent grows past it.
inline constexpr qint64 kMaxExtent = 2147483647;

// A zoom the view accepts: finite and above 0.
bool isUsableFactor(double factor);
// A resolution factor as the view uses it: one that is not finite or not above 0 is
// taken as 1 (a damaged record must not divide by zero).
double usableRasterizeFactor(double rasterizeFactor);

// The first step strictly above (below) the current factor; none when there is none.
std::optional<double> nextHigherStep(const double *steps, qsizetype count, double current);
std::optional<double> nextLowerStep(const double *steps, qsizetype count, double current);

struct Extent {
    qint64 width = 0, height = 0;
    bool operator==(const Extent &) const = default;
};
// The scrollable content for a picture of w x h pixels at zoom s and resolution
// factor r: trunc(w * s / r + 24) by trunc(h * s / r + 24), computed in that order in
// double precision; each side kept within 0 .. kMaxExtent.
Extent scrollExtent(qint64 pictureWidth, qint64 pictureHeight, double scale, double rasterizeFactor);

struct ScrollSteps {
    qint64 hPage = 0, hLine = 0, vPage = 0, vLine = 0;
    bool operator==(const ScrollSteps &) const = default;
};
// From the canvas's visible size: page steps 0.89 of the width and 0.9 of the
// height, line steps a 25th of each, truncated.
ScrollSteps scrollSteps(qint64 canvasWidth, qint64 canvasHeight);

// The point a zoom keeps in place: the mouse when it lies strictly inside the
// canvas, else the canvas's centre (truncated).
struct IntPoint {
    qint64 x = 0, y = 0;
    bool operator==(const IntPoint &) const = default;
};
IntPoint pointOfInterest(qint64 mouseX, qint64 mouseY, qint64 canvasWidth, qint64 canvasHeight);

// The scroll position that brings the content under canvas point (px, py), at a zoom
// ratio times the present one, to the middle of the canvas:
// trunc(-0.5 * width + ratio * (p - origin)) on each axis.
IntPoint recentredScroll(qint64 canvasWidth, qint64 canvasHeight, double ratio, qint64 px, qint64 py,
                         qint64 xOrigin, qint64 yOrigin);

// Canvas point -> page point and back, at zoom s with the canvas origin.
struct RealPoint {
    double x = 0, y = 0;
    bool operator==(const RealPoint &) const = default;
};
RealPoint screenToReal(qint64 vx, qint64 vy, qint64 xOrigin, qint64 yOrigin, double scale);
// Truncated toward zero; a value beyond the 64-bit range is held at its end.
IntPoint realToScreen(double x, double y, qint64 xOrigin, qint64 yOrigin, double scale);

// The zoom that fits a rectangle of rectWidth x rectHeight points into a visible
// area that measures visibleWidth x visibleHeight points at the current zoom:
// min(min(visibleWidth / rectWidth, visibleHeight / rectHeight) * current, 10). Sides
// count by their magnitude (a reversed rectangle fits as the same one); a side of size
// 0 leaves the other to decide; none when no usable zoom comes out.
std::optional<double> fitFactor(double visibleWidth, double visibleHeight, double rectWidth, double rectHeight,
                                double current);

// The zoom for an annotation of w x h points on a canvas of the given size:
// min(canvasWidth / w, canvasHeight / h) * 0.9, held within 0.25 .. 10. Sizes count
// by their magnitude; a side of size 0 leaves the other to decide.
double annotationZoomFactor(double canvasWidth, double canvasHeight, double w, double h);

// How a vector group of one document is laid over its picture: Scale s * sN and its
// centre (cx, cy) times the same factor; the group is then drawn at the canvas origin.
struct Placement {
    double scale = 1, x = 0, y = 0;
    bool operator==(const Placement &) const = default;
};
Placement documentOverlayPlacement(double zoom, double documentScale, double cx, double cy);

// The Scale of the difference highlight group: its original scale * s / k.
double highlightScale(double originalScale, double zoom, double coordinatorRasterizeFactor);

// The zoom marquee from the press point to the drag point, in canvas pixels: its
// signed width and height (single precision, as the shape holds them) and the point
// it is drawn centred on.
struct Marquee {
    float width = 0, height = 0;
    double centreX = 0, centreY = 0;
};
Marquee marquee(qint64 downX, qint64 downY, qint64 dragX, qint64 dragY);

}  // namespace modPictureViewMath
