/*
 * Computes page boxes, matrices and rounded rectangles for rotated and scaled PDF pages. Angles
 * are folded into one turn, converted to radians with kDegreeFactor and put into a matrix, which
 * applyMatrix runs over two corners of a rectangle. Only rotateAndScaleRect changes its arguments,
 * moving the anchor point along with the rectangle.
 */
#include "foundation/modV4Geometry.h"

#include <algorithm>
#include <cmath>

namespace modV4Globals {

int64_t standardizePDFRotationAngle(int64_t angle)
{
    if (angle < 0)
        angle += 360;
    return angle % 360;
}

double degreesToRadians(double degrees) { return degrees * kDegreeFactor; }

double radiansToDegrees(double radians) { return radians / kDegreeFactor; }

std::optional<PdfRect> getRotatedPDFPageBox(const std::optional<PdfRect> &customRect, const PdfPageBoxes &page,
                                            int64_t boxCode)
{
    const std::optional<PdfRect> media = page.BBox(kBoxMedia);
    if (!media)
        return std::nullopt;
    std::optional<PdfRect> box;
    // Codes 5 and 15 never ask the page. A code that does not fit an int is not narrowed, which
    // could turn it into another box's code; box stays empty and the media box is used.
    if (boxCode == 5 || boxCode == 15)
        box = customRect;
    else if (boxCode >= INT32_MIN && boxCode <= INT32_MAX)
        box = page.BBox(static_cast<int>(boxCode));
    if (!box)
        box = media;

    // The four distances are the gaps between box and media box; a turn moves each gap to another
    // side. With media 0,0 to 612,792 and a box from 10,20 to 600,700 at 90, dB 20 becomes the
    // left gap and dR 12 the bottom one, giving left 20, right 700, bottom 12, top 602.
    const double w = std::fabs(box->Width());
    const double h = std::fabs(box->Height());
    const double dL = box->Left - media->Left;
    const double dR = media->Right - box->Right;
    const double dB = box->Bottom - media->Bottom;
    const double dT = media->Top - box->Top;

    double left = 0, right = 0, bottom = 0, top = 0;
    switch (page.Orientation()) {
    case 0:
        return box;
    case 90:
        left = dB + media->Bottom;
        right = left + h;
        bottom = dR + media->Left;
        top = bottom + w;
        break;
    case 180:
        left = dR + media->Left;
        right = left + w;
        bottom = dT + media->Bottom;
        top = bottom + h;
        break;
    case 270:
        left = dT + media->Bottom;
        right = left + h;
        bottom = dL + media->Left;
        top = bottom + w;
        break;
    default:
        return std::nullopt;
    }
    return PdfRect(left, top, right, bottom);
}

}  // namespace modV4Globals

namespace modV4ClassExtenders {

double roundToNearest(double value, int64_t places)
{
    const double factor = std::trunc(std::pow(10.0, static_cast<double>(places)));
    return std::round(value * factor) / factor;
}

PdfMatrix getMatrixForRotateAndScale(double x, double y, int64_t angle, double scale)
{
    // The sign is turned before folding: angle 90 becomes -90, then 270.
    const double phi = modV4Globals::degreesToRadians(
        static_cast<double>(modV4Globals::standardizePDFRotationAngle(-angle)));
    PdfMatrix m = PdfMatrix::Identity();
    m.Rotate(phi);
    m.Scale(scale, scale);
    // Assigned after the turn and the scaling, so the translation enters the matrix exactly as
    // given.
    m.x = x;
    m.y = y;
    return m;
}

PdfMatrix getInverseMatrixForRotateAndScale(double x, double y, int64_t angle, double scale)
{
    PdfMatrix m = getMatrixForRotateAndScale(x, y, angle, scale);
    m.Invert();
    return m;
}

PdfRect applyMatrix(const PdfRect &rect, const PdfMatrix &matrix)
{
    double x1 = rect.Left, y1 = rect.Bottom;
    double x2 = rect.Right, y2 = rect.Top;
    matrix.Transform(x1, y1);
    matrix.Transform(x2, y2);
    // A turn can swap the corners, so the smaller value is taken as left or bottom.
    const double left = roundToNearest(std::min(x1, x2), 4);
    const double right = roundToNearest(std::max(x1, x2), 4);
    const double bottom = roundToNearest(std::min(y1, y2), 4);
    const double top = roundToNearest(std::max(y1, y2), 4);
    return PdfRect(left, top, right, bottom);
}

PdfRect rotateAndScaleRect(const PdfRect &rect, double &x, double &y, int64_t angle, double scale)
{
    // Built before x and y are overwritten, because both are references and the rectangle needs
    // the old translation.
    const PdfMatrix m = getMatrixForRotateAndScale(x, y, angle, scale);
    const PdfRect result = applyMatrix(rect, m);
    m.Transform(x, y);
    return result;
}

bool isEqualTo(const PdfRect &a, const PdfRect &b)
{
    return a.Left == b.Left && a.Right == b.Right && a.Top == b.Top && a.Bottom == b.Bottom;
}

double calculateDistanceFromPair(modV4Globals::vhPoint first, modV4Globals::vhPoint second)
{
    const double dy = first.Y - second.Y;
    const double dx = first.X - second.X;
    return std::sqrt(dy * dy + dx * dx);
}

}  // namespace modV4ClassExtenders
