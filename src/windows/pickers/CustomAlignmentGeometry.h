#pragma once
// The arithmetic of the custom alignments: which corner of a matched rectangle becomes
// a reference point, and the scale of PDF 2 from two distances. Stateless.
#include "foundation/modV4Records.h"
#include "platform/pdflib/PdfTypes.h"

#include <cstdint>

namespace modCustomAlignment {

// The decimal places rectangle coordinates and diagonals are rounded to.
inline constexpr int64_t kDecimalPlaces = 4;
// The largest difference of two aspect ratios taken as the same shape.
inline constexpr double kAspectTolerance = 0.005;

// The corner of rect shown at the top left once the page is turned clockwise by
// rotation (as stored: exactly 0, 90, 180 or 270), carrying the media box's left edge
// mediaLeft as the points picker's points do: added to X at 0, to Y at 90, taken off
// X at 180 and Y at 270. The rectangle's coordinates are rounded to four places first,
// the sum is not. Any other rotation gives (0, 0), logged.
modV4Globals::vhPoint referenceCorner(const PdfRect &rect, int64_t rotation, double mediaLeft);
// The corner diagonally opposite referenceCorner's, rounded and carrying the edge the
// same way: the second reference point of a matched rectangle.
modV4Globals::vhPoint oppositeCorner(const PdfRect &rect, int64_t rotation, double mediaLeft);

// Width over height (Top - Bottom); not finite for a rectangle without height.
double aspectRatio(const PdfRect &rect);
// Whether the two shapes differ enough to ask the user: strictly above the tolerance.
// A rectangle without width or height has no shape to compare, so never.
bool aspectRatiosDiffer(const PdfRect &rect1, const PdfRect &rect2);
// The length of the diagonal from (Left, Top) to (Right, Bottom), the coordinates and
// the length rounded to four places.
double roundedDiagonal(const PdfRect &rect);

// PDF 2's scale that shows length2 of PDF 2 as long as length1 of PDF 1 at pdf1Scale:
// (length1 / length2) * pdf1Scale, the quotient first. Not finite or not above 0 when
// a length is 0.
double scaleOfPDF2(double length1, double length2, double pdf1Scale);
// A scale the comparison can take at all: finite and above 0.
bool isUsableScale(double scale);

}  // namespace modCustomAlignment
