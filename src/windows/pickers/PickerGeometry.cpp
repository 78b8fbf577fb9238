/*
 * Maps between the pixels of a square view and the points of a page through one matrix per view.
 * masterMatrix builds it from enlargement, rotation and centre; viewToPage applies it,
 * pageToViewOffset applies its inverse, and regionRect sends two view corners through viewToPage.
 * The matrix works in top-down page space, so the flip to or from PDF's upward y is left to
 * PageFrame.
 */
#include "windows/pickers/PickerGeometry.h"

#include "foundation/modV4Geometry.h"

#include <algorithm>
#include <cmath>

namespace modPickerGeometry {

namespace {
double round4(double v) { return modV4ClassExtenders::roundToNearest(v, 4); }
}  // namespace

PdfRect normalised(const PdfRect &r)
{
    return PdfRect(std::min(r.Left, r.Right), std::max(r.Top, r.Bottom), std::max(r.Left, r.Right),
                   std::min(r.Top, r.Bottom));
}

PdfMatrix masterMatrix(double enlargement, qint64 rotation, QPointF centreTopDown)
{
    PdfMatrix m = PdfMatrix::Identity();
    m.Scale(1.0 / enlargement, 1.0 / enlargement);
    m.Rotate(modV4Globals::degreesToRadians(-double(rotation)));
    // Assigned last, so the centre is neither scaled nor turned: centred pixel (0, 0) lands
    // exactly on it.
    m.x = centreTopDown.x();
    m.y = centreTopDown.y();
    return m;
}

QPointF viewToPage(const PdfMatrix &master, const PageFrame &page, QPointF view, int picDim)
{
    const double h = picDim * 0.5;
    // At side 300, view pixel (300, 150) becomes (150, 0); at enlargement 2 and rotation 0 that is
    // 75 points right of the centre.
    double u = view.x() - h, v = view.y() - h;
    master.Transform(u, v);
    // Rounded in top-down space, before the flip, so one pixel step is one clean step.
    return page.fromTopDown({round4(u), round4(v)});
}

QPointF pageToViewOffset(const PdfMatrix &master, const PageFrame &page, QPointF pagePoint)
{
    const QPointF td = page.topDown(pagePoint);
    double p = td.x(), q = td.y();
    PdfMatrix inverse = master;
    // A matrix that cannot be inverted gives NaN in both coordinates, which a caller has to test
    // for.
    if (!inverse.Invert())
        return {qQNaN(), qQNaN()};
    inverse.Transform(p, q);
    return {round4(p), round4(q)};
}

PdfRect regionRect(const PdfMatrix &master, const PageFrame &page, int picDim)
{
    // Quarter turns keep the region parallel to the axes, so two opposite corners determine it;
    // min and max put the edges in order whichever way the page is turned.
    const QPointF a = viewToPage(master, page, {0, 0}, picDim);
    const QPointF b = viewToPage(master, page, {double(picDim), double(picDim)}, picDim);
    return PdfRect(std::min(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.x(), b.x()), std::min(a.y(), b.y()));
}

std::optional<double> fitEnlargement(const PdfRect &media1, const PdfRect &media2, int picDim)
{
    const double longest = std::max({std::abs(media1.Width()), std::abs(media1.Height()), std::abs(media2.Width()),
                                     std::abs(media2.Height())});
    // Tested apart from the quotient, because a page without extent would be hidden by the other
    // page's longest side. Sides 612, 792, 595 and 842 give 300 / 842, about 0.356.
    const bool extent = media1.Width() != 0 && media1.Height() != 0 && media2.Width() != 0 && media2.Height() != 0;
    const double e = double(picDim) / longest;
    if (!extent || !std::isfinite(e) || e <= 0)
        return std::nullopt;
    return e;
}

std::optional<QPointF> handBackShift(qint64 rotation, double mediaLeft)
{
    switch (rotation) {
    case 0: return QPointF(mediaLeft, 0);
    case 90: return QPointF(0, mediaLeft);
    case 180: return QPointF(-mediaLeft, 0);
    case 270: return QPointF(0, -mediaLeft);
    default: return std::nullopt;
    }
}

}  // namespace modPickerGeometry
