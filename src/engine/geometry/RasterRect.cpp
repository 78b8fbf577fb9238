/*
 * Computes which rectangle of a page to render so that it matches the other document's picture.
 * makeSide condenses each document's raw inputs into a Side with folded rotation, checked scale
 * and media box. getRasterRectForPDF then returns the target's own box when the target is the
 * reference. Otherwise it takes the reference box into display space, shifts it by the distance
 * between the two alignment points, and undoes the target's turn and scale.
 */
#include "engine/geometry/RasterRect.h"

#include "engine/geometry/BoxChecks.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Geometry.h"
#include "model/clsVirtualPage.h"

namespace modAlignmentGeometry {
namespace {

const QString kWho = QStringLiteral("clsRasterizationManager.getRasterRectForPDF");

// One document as the computation sees it: rotation folded, scale checked,
// media box and its shown half.
struct Side {
    // Not owned: it points at the caller's DocumentGeometry, which must outlive the Side.
    const DocumentGeometry *doc = nullptr;
    clsVirtualPage vp;  // carries the split status only
    std::int64_t rot = 0;
    double scale = 1;
    modV4Globals::vhPoint refPt;
    PdfRect media;
    PdfRect half;
    double xoff = 0;

    PdfRect cut(const PdfRect &rect) const { return vp.adjustRectForSplitStatus(rect, rot); }

    // The rectangle turned and scaled into the display orientation.
    PdfRect turn(const PdfRect &rect) const
    {
        double x = 0, y = 0;
        return modV4ClassExtenders::rotateAndScaleRect(rect, x, y, rot, scale);
    }

    // The document's box of that code, media box where it has none.
    PdfRect boxOrMedia(std::int64_t code) const { return usableBox(doc->boxes, code, kWho).value_or(media); }

    // The usability check also turns away a custom rectangle with a NaN or oversized edge, not
    // only one without width or height. The fallback to the media box is not logged.
    PdfRect customRect() const
    {
        const std::optional<PdfRect> &c = doc->customRenderingRect;
        if (c && isUsableRect(*c))
            return *c;
        return media;
    }
};

std::optional<Side> makeSide(const DocumentGeometry &doc, std::int64_t angle, double scale,
                             const modV4Globals::vhPoint &refPt)
{
    Side s;
    s.doc = &doc;
    s.vp.setSideOfSpread(doc.sideOfSpread);
    s.rot = modV4Globals::standardizePDFRotationAngle(angle);
    s.scale = usableScale(scale, kWho);
    s.refPt = refPt;
    // The other boxes fall back to the media box, so without a usable one there is nothing left to
    // compute with and the whole side is refused.
    const std::optional<PdfRect> media = usableBox(doc.boxes, kBoxMedia, kWho);
    if (!media)
        return std::nullopt;
    s.media = *media;
    s.half = s.cut(s.media);
    // A turned page is shown whole, so it has no right-half offset either.
    s.xoff = s.rot == 0 ? s.vp.getXOffset(s.half) : 0;
    return s;
}

} // namespace

// Code 5 on a rectangle with Left 0, Right 100, Top 200 and Bottom 0 is the middle of the right
// edge, (100, 100).
AnchorPoint anchorPointOf(const PdfRect &r, std::int64_t anchor)
{
    const double cx = (r.Left + r.Right) * 0.5;
    const double cy = (r.Top + r.Bottom) * 0.5;
    switch (anchor) {
    case 0: return {r.Left, r.Top};
    case 1: return {cx, r.Top};
    case 2: return {r.Right, r.Top};
    case 3: return {r.Left, cy};
    case 4: return {cx, cy};
    case 5: return {r.Right, cy};
    case 6: return {r.Left, r.Bottom};
    case 7: return {cx, r.Bottom};
    case 8: return {r.Right, r.Bottom};
    default: return {0, 0};
    }
}

std::optional<PdfRect> getRasterRectForPDF(std::int64_t docNum, const DocumentGeometry &pdf1,
                                           const DocumentGeometry &pdf2, const RasterRectSettings &s)
{
    const bool targetIsPDF1 = docNum == 1;
    const std::optional<Side> side1 = makeSide(pdf1, s.PDF1RotAngle, s.PDF1Scale, s.PDF1RefPt1);
    const std::optional<Side> side2 = makeSide(pdf2, s.PDF2RotAngle, s.PDF2Scale, s.PDF2RefPt1);
    if (!side1 || !side2) {
        // One line is logged even when both sides fail, and it then names PDF 1.
        modDebug::debug(kWho + QStringLiteral(" - PDF %1 has no usable media box").arg(side1 ? 2 : 1));
        return std::nullopt;
    }
    const Side &t = targetIsPDF1 ? *side1 : *side2;
    const Side &o = targetIsPDF1 ? *side2 : *side1;

    const std::int64_t c = s.pdfBox2Rasterize;
    // Codes up to 9 name a box of PDF 1; larger ones name a box of PDF 2 with 10 added. Code 12 is
    // therefore box 2 of PDF 2.
    const bool referenceIsPDF1 = c <= 9;
    const std::int64_t b = referenceIsPDF1 ? c : c - 10;

    if (referenceIsPDF1 == targetIsPDF1) {
        // The reference document renders its own box: nothing of the alignment moves it.
        const PdfRect own = b == kBoxCustom ? t.cut(t.customRect()) : t.cut(t.boxOrMedia(b));
        if (!isFiniteResult(own)) {
            modDebug::debug(kWho + QStringLiteral(" - the rectangle to render is out of range"));
            return std::nullopt;
        }
        return own;
    }

    const PdfRect refBox = b == kBoxCustom ? o.customRect() : o.cut(o.boxOrMedia(b));
    // From here until the inverse matrix is applied, r is in display space, so the shift has to be
    // measured there as well.
    PdfRect r = o.turn(refBox);

    double dx = 0, dy = 0;
    // Horizontal correction for pages cut to one side of a spread. When both offsets are 0 and
    // each half starts at its media box's left edge, it cancels the media.Left terms of the anchor
    // branch: with lefts 10 for the target and 30 for the other, +20 meets -20 and dx is just at.x
    // - ao.x.
    const double splitTerms = t.xoff - o.xoff + (o.half.Left - t.half.Left);
    if (s.Align2Box == kAlignByReferencePoints) {
        // A reference point is given in its own page's coordinates, so each is turned and scaled
        // with its own document's values before the two can be subtracted. Transform changes its
        // arguments in place.
        const PdfMatrix mt = modV4ClassExtenders::getMatrixForRotateAndScale(0, 0, t.rot, t.scale);
        const PdfMatrix mo = modV4ClassExtenders::getMatrixForRotateAndScale(0, 0, o.rot, o.scale);
        double qtx = t.refPt.X, qty = t.refPt.Y, qox = o.refPt.X, qoy = o.refPt.Y;
        mt.Transform(qtx, qty);
        mo.Transform(qox, qoy);
        dx = (qtx - qox) + splitTerms;
        dy = qty - qoy;
    } else {
        // The anchor is taken after turning and cutting, so it names a corner or middle of the box
        // as it is shown, not as it is stored.
        const AnchorPoint at = anchorPointOf(t.cut(t.turn(t.boxOrMedia(s.Align2Box))), s.Align2Anchor);
        const AnchorPoint ao = anchorPointOf(o.cut(o.turn(o.boxOrMedia(s.Align2Box))), s.Align2Anchor);
        dx = (t.media.Left + at.x) - (o.media.Left + ao.x) + splitTerms;
        dy = at.y - ao.y;
    }
    // Opposite edges move by the same amount, so the rectangle keeps the size that the reference
    // box gave it.
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;

    // Back to the target's page coordinates. With no turn and a target scale of 2, an r that is
    // 400 wide becomes 200 wide on the page, which fills 400 again once rendered.
    const PdfRect result = modV4ClassExtenders::applyMatrix(
        r, modV4ClassExtenders::getInverseMatrixForRotateAndScale(0, 0, t.rot, t.scale));
    if (!isFiniteResult(result)) {
        modDebug::debug(kWho + QStringLiteral(" - the rectangle to render is out of range"));
        return std::nullopt;
    }
    return result;
}

std::optional<AnchorPoint> getRasterRectCoordinatesFromPageAlignToAndAnchor(const PdfPageBoxes &page,
                                                                          std::int64_t alignBox,
                                                                          std::int64_t anchor)
{
    const QString who = QStringLiteral("clsRasterizationManager.getRasterRectCoordinatesFromPageAlignToAndAnchor");
    const std::optional<PdfRect> media = usableBox(page, kBoxMedia, who);
    if (!media) {
        modDebug::debug(who + QStringLiteral(" - the page has no usable media box"));
        return std::nullopt;
    }
    const PdfRect box = usableBox(page, alignBox, who).value_or(*media);
    // Here the turn is the page's own orientation and the scale is 1; the raster record plays no
    // part.
    const std::int64_t rot = modV4Globals::standardizePDFRotationAngle(page.Orientation());
    double x0 = 0, y0 = 0;
    const PdfRect shown = modV4ClassExtenders::rotateAndScaleRect(box, x0, y0, rot, 1);
    const AnchorPoint a = anchorPointOf(shown, anchor);
    double x = a.x, y = a.y;
    // Takes the point found on the turned page back to unturned coordinates, in place. The
    // rounding to four decimals then drops the residue of turning there and back, so 99.99999999
    // comes out as 100.
    modV4ClassExtenders::getInverseMatrixForRotateAndScale(0, 0, rot, 1).Transform(x, y);
    return AnchorPoint{modV4ClassExtenders::roundToNearest(x, 4), modV4ClassExtenders::roundToNearest(y, 4)};
}

} // namespace modAlignmentGeometry
