/*
 * Picks two diagonally opposite corners of a matched rectangle for a page rotation, compares the
 * shapes of two rectangles, and turns two lengths into a scale for PDF 2. Both corner functions
 * round the coordinates and then pass them to one shared helper, which adds the media edge, so the
 * two points shift alike. The shape test and the scale pass on what a division by zero yields, and
 * finite checks sort it out.
 */
#include "windows/pickers/CustomAlignmentGeometry.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Geometry.h"

#include <cmath>

namespace modCustomAlignment {

namespace {

double r(double v) { return modV4ClassExtenders::roundToNearest(v, kDecimalPlaces); }

// The corner at (x, y) of the rotation's table, with the media edge carried.
modV4Globals::vhPoint carry(double x, double y, int64_t rotation, double mediaLeft)
{
    switch (rotation) {
    case 0: return {x + mediaLeft, y};
    case 90: return {x, y + mediaLeft};
    case 180: return {x - mediaLeft, y};
    case 270: return {x, y - mediaLeft};
    default: break;
    }
    modDebug::debug(QStringLiteral("modCustomAlignment.referenceCorner - rotation %1 is none of 0, 90, 180 and 270; "
                                   "the reference point is (0, 0)")
                        .arg(rotation));
    return {0, 0};
}

}  // namespace

modV4Globals::vhPoint referenceCorner(const PdfRect &rect, int64_t rotation, double mediaLeft)
{
    // With Left 10, Top 200, Right 110, Bottom 50, rotation 90 and mediaLeft 5, this gives (10,
    // 55) and oppositeCorner gives (110, 205).
    switch (rotation) {
    case 0: return carry(r(rect.Left), r(rect.Top), rotation, mediaLeft);
    case 90: return carry(r(rect.Left), r(rect.Bottom), rotation, mediaLeft);
    case 180: return carry(r(rect.Right), r(rect.Bottom), rotation, mediaLeft);
    case 270: return carry(r(rect.Right), r(rect.Top), rotation, mediaLeft);
    // The zeros are placeholders: carry ignores them for an unknown rotation, logs it and returns
    // (0, 0).
    default: return carry(0, 0, rotation, mediaLeft);
    }
}

modV4Globals::vhPoint oppositeCorner(const PdfRect &rect, int64_t rotation, double mediaLeft)
{
    switch (rotation) {
    case 0: return carry(r(rect.Right), r(rect.Bottom), rotation, mediaLeft);
    case 90: return carry(r(rect.Right), r(rect.Top), rotation, mediaLeft);
    case 180: return carry(r(rect.Left), r(rect.Top), rotation, mediaLeft);
    case 270: return carry(r(rect.Left), r(rect.Bottom), rotation, mediaLeft);
    default: return carry(0, 0, rotation, mediaLeft);
    }
}

double aspectRatio(const PdfRect &rect) { return rect.Width() / rect.Height(); }

bool aspectRatiosDiffer(const PdfRect &rect1, const PdfRect &rect2)
{
    const double a1 = aspectRatio(rect1), a2 = aspectRatio(rect2);
    // No height makes the quotient infinite or NaN, no width makes it 0; neither counts as a
    // difference.
    if (!std::isfinite(a1) || !std::isfinite(a2) || a1 == 0 || a2 == 0)
        return false;
    return std::abs(a1 - a2) > kAspectTolerance;
}

double roundedDiagonal(const PdfRect &rect)
{
    return r(modV4ClassExtenders::calculateDistanceFromPair({r(rect.Left), r(rect.Top)}, {r(rect.Right), r(rect.Bottom)}));
}

double scaleOfPDF2(double length1, double length2, double pdf1Scale) { return (length1 / length2) * pdf1Scale; }

// Catches what scaleOfPDF2 gives for zero lengths: infinity or NaN when length2 is 0, and 0 when
// length1 alone is.
bool isUsableScale(double scale) { return std::isfinite(scale) && scale > 0; }

}  // namespace modCustomAlignment
