#pragma once
// Page geometry shared by everything that works with PDF pages. Stateless; safe on
// any thread.
#include "foundation/modV4Records.h"
#include "platform/pdflib/PdfTypes.h"

#include <cstdint>
#include <optional>

namespace modV4Globals {

// Radians per degree, one constant for both directions (slightly below pi/180, so
// that 90 degrees give 1.5707963267946).
inline constexpr double kDegreeFactor = 0.01745329251994;

// Adds 360 once to a negative angle, then the remainder of division by 360 (sign of
// the dividend): -90 -> 270, 450 -> 90, -361 -> -1.
int64_t standardizePDFRotationAngle(int64_t angle);
double degreesToRadians(double degrees);
double radiansToDegrees(double radians);

// The page box as the page shows it after its own clockwise rotation.
// customRect: the document's custom rendering rectangle, used for the box codes 5
// and 15 (the caller passes the document wrapper's getCustomRenderingRect; absent
// means the media box). Other codes read page.BBox(code); a box the page lacks is
// replaced by the media box. Orientation 0 returns the box as it is; 90, 180 and 270
// a re-expressed box; any other orientation, or a page without a media box, nullopt.
std::optional<PdfRect> getRotatedPDFPageBox(const std::optional<PdfRect> &customRect, const PdfPageBoxes &page,
                                            int64_t boxCode);

}  // namespace modV4Globals

namespace modV4ClassExtenders {

// (value * 10^places) rounded to the nearest whole number, divided by 10^places.
double roundToNearest(double value, int64_t places);

// Turns page space clockwise by angle degrees (PDF rotation form by minus the angle,
// folded into one turn) and scales it, with (x, y) as the translation.
PdfMatrix getMatrixForRotateAndScale(double x, double y, int64_t angle, double scale);
// The inverse of the matrix above; a singular matrix (scale 0) comes back unchanged.
PdfMatrix getInverseMatrixForRotateAndScale(double x, double y, int64_t angle, double scale);

// Maps the lower-left and upper-right corners only, normalises, rounds each edge
// to 4 decimals. Not the bounding box for angles other than multiples of 90.
PdfRect applyMatrix(const PdfRect &rect, const PdfMatrix &matrix);

// applyMatrix with getMatrixForRotateAndScale(x, y, angle, scale); then (x, y) itself
// is mapped through the same matrix and written back (not rounded).
PdfRect rotateAndScaleRect(const PdfRect &rect, double &x, double &y, int64_t angle, double scale);

// Exact comparison of the four edges, no tolerance.
bool isEqualTo(const PdfRect &a, const PdfRect &b);

double calculateDistanceFromPair(modV4Globals::vhPoint first, modV4Globals::vhPoint second);

}  // namespace modV4ClassExtenders
