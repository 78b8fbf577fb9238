/*
 * Turns canvas sizes, picture sizes and zooms into scroll ranges, positions and new zooms, keeping
 * no state, so calls need no order. Every double that becomes a whole number goes through
 * truncToInt64, which saturates instead of overflowing. The two fitting functions share sideRatio,
 * whose infinity for a zero side lets std::min pick the other side. Bad resolution factors are
 * replaced by 1 before anything is divided by them.
 */
#include "view/PictureViewMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace modPictureViewMath {

namespace {

// Truncation toward zero into a 64-bit integer; values beyond its range, and NaN
// (taken as 0), never reach the undefined conversion.
qint64 truncToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    // Slightly below 2^63 (about 9.223e18), so whatever passes both tests fits the cast; values
    // between the two saturate as well.
    constexpr double kLimit = 9.2e18;
    if (v >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (v <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(v));
}

qint64 extentSide(qint64 pixels, double scale, double r)
{
    // A negative pixel count is taken as 0 and leaves just the margin. 1000 pixels at scale 1.5
    // and r 2 give 750 + 24 = 774.
    const double v = static_cast<double>(std::max<qint64>(pixels, 0)) * scale / r + static_cast<double>(kExtentMargin);
    if (!(v >= 0))  // NaN or negative
        return 0;
    // Saturating first keeps an infinite or huge product defined; the smaller cap then applies.
    return std::min(truncToInt64(v), kMaxExtent);
}

// The quotient of a visible size by a rectangle's side; unbounded for a side of 0.
double sideRatio(double visible, double side)
{
    // Tested before dividing, because 0 / 0 would give NaN rather than infinity.
    if (side == 0)
        return std::numeric_limits<double>::infinity();
    return visible / side;
}

}  // namespace

bool isUsableFactor(double factor)
{
    return std::isfinite(factor) && factor > 0;
}

double usableRasterizeFactor(double rasterizeFactor)
{
    return isUsableFactor(rasterizeFactor) ? rasterizeFactor : 1.0;
}

std::optional<double> nextHigherStep(const double *steps, qsizetype count, double current)
{
    // The first hit is the nearest step only because the steps ascend: from 1.1 it is 1.25, from
    // 1.25 it is 1.5. A NaN current compares false throughout and yields none.
    for (qsizetype i = 0; i < count; ++i)
        if (steps[i] > current)
            return steps[i];
    return std::nullopt;
}

std::optional<double> nextLowerStep(const double *steps, qsizetype count, double current)
{
    // Walks down from the largest step, so the first hit is again the nearest: 1.1 gives 1.
    for (qsizetype i = count - 1; i >= 0; --i)
        if (steps[i] < current)
            return steps[i];
    return std::nullopt;
}

Extent scrollExtent(qint64 pictureWidth, qint64 pictureHeight, double scale, double rasterizeFactor)
{
    const double r = usableRasterizeFactor(rasterizeFactor);
    const double s = isUsableFactor(scale) ? scale : 1.0;
    return {extentSide(pictureWidth, s, r), extentSide(pictureHeight, s, r)};
}

ScrollSteps scrollSteps(qint64 canvasWidth, qint64 canvasHeight)
{
    const double w = static_cast<double>(std::max<qint64>(canvasWidth, 0));
    const double h = static_cast<double>(std::max<qint64>(canvasHeight, 0));
    // A canvas of 1000 x 500 gives page steps 890 and 450, line steps 40 and 20. A side under 25
    // pixels gives a line step of 0.
    return {truncToInt64(w * 0.89), truncToInt64(w / 25), truncToInt64(h * 0.9), truncToInt64(h / 25)};
}

IntPoint pointOfInterest(qint64 mouseX, qint64 mouseY, qint64 canvasWidth, qint64 canvasHeight)
{
    // The edges count as outside: on an 800 x 600 canvas a mouse at x = 0 gives the centre (400,
    // 300).
    if (mouseX > 0 && mouseY > 0 && mouseX < canvasWidth && mouseY < canvasHeight)
        return {mouseX, mouseY};
    return {truncToInt64(static_cast<double>(canvasWidth) * 0.5), truncToInt64(static_cast<double>(canvasHeight) * 0.5)};
}

IntPoint recentredScroll(qint64 canvasWidth, qint64 canvasHeight, double ratio, qint64 px, qint64 py,
                         qint64 xOrigin, qint64 yOrigin)
{
    // With width 800, ratio 2, px 300 and xOrigin -100, the content lies 400 from its start, 800
    // after the zoom, so the scroll is 800 - 400 = 400. The result may be negative; it is not
    // limited to the extent here.
    const double x = -0.5 * static_cast<double>(canvasWidth) + ratio * static_cast<double>(px - xOrigin);
    const double y = -0.5 * static_cast<double>(canvasHeight) + ratio * static_cast<double>(py - yOrigin);
    return {truncToInt64(x), truncToInt64(y)};
}

RealPoint screenToReal(qint64 vx, qint64 vy, qint64 xOrigin, qint64 yOrigin, double scale)
{
    // The scale must not be 0. Canvas x 250 with origin -50 at scale 2 is page x 150, which
    // realToScreen takes back to 250.
    return {static_cast<double>(vx - xOrigin) / scale, static_cast<double>(vy - yOrigin) / scale};
}

IntPoint realToScreen(double x, double y, qint64 xOrigin, qint64 yOrigin, double scale)
{
    return {truncToInt64(x * scale + static_cast<double>(xOrigin)), truncToInt64(y * scale + static_cast<double>(yOrigin))};
}

std::optional<double> fitFactor(double visibleWidth, double visibleHeight, double rectWidth, double rectHeight,
                                double current)
{
    const double fit =
        std::min(sideRatio(visibleWidth, std::fabs(rectWidth)), sideRatio(visibleHeight, std::fabs(rectHeight)));
    // The argument order matters: std::min returns its first argument when that is NaN, so the
    // check below can reject it; swapped, NaN would become 10. A visible 400 x 300 over a 100 x
    // 150 rectangle at zoom 2 gives min(4, 2) * 2 = 4. With both sides 0 the result is 10.
    const double factor = std::min(fit * current, kMaxFitFactor);
    if (!isUsableFactor(factor))
        return std::nullopt;
    return factor;
}

double annotationZoomFactor(double canvasWidth, double canvasHeight, double w, double h)
{
    double f = std::min(sideRatio(canvasWidth, std::fabs(w)), sideRatio(canvasHeight, std::fabs(h)));
    // NaN would slip through both limits below, since its comparisons are false; as infinity it
    // ends at 10.
    if (std::isnan(f))
        f = std::numeric_limits<double>::infinity();
    // The 0.9 leaves a border around the annotation: 100 x 200 on an 800 x 600 canvas gives min(8,
    // 3) * 0.9 = 2.7.
    double z = f * 0.9;
    z = std::min(z, 10.0);
    z = std::max(z, 0.25);
    return z;
}

Placement documentOverlayPlacement(double zoom, double documentScale, double cx, double cy)
{
    const double s = zoom * documentScale;
    // The centre is scaled by the same factor as the group: zoom 2 and document scale 1.5 put
    // centre (100, 40) at (300, 120) with scale 3.
    return {s, cx * s, cy * s};
}

double highlightScale(double originalScale, double zoom, double coordinatorRasterizeFactor)
{
    return originalScale * zoom / usableRasterizeFactor(coordinatorRasterizeFactor);
}

Marquee marquee(qint64 downX, qint64 downY, qint64 dragX, qint64 dragY)
{
    Marquee m;
    m.width = static_cast<float>(dragX - downX);
    m.height = static_cast<float>(dragY - downY);
    // The signed width keeps the centre midway whichever way the drag goes: from 100 to 40 the
    // width is -60 and the centre 70.
    m.centreX = static_cast<double>(m.width) * 0.5 + static_cast<double>(downX);
    m.centreY = static_cast<double>(m.height) * 0.5 + static_cast<double>(downY);
    return m;
}

}  // namespace modPictureViewMath
