/*
 * Turns what the user picks on the two current pages into reference points and, for two of the
 * four ways, into a scale for PDF 2. Each way checks that the PDFs are valid, runs its picker,
 * edits a clone of the raster parameters and passes it to setRasterParams as the last step. An
 * early return or an exception before that therefore leaves the coordinator's parameters alone.
 * The point ways take the clone they edit before the dialog opens, the rectangle ways after it has
 * closed.
 */
#include "windows/pickers/clsCustomAlignment.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/geometry/AlignmentInputs.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Geometry.h"
#include "pdf/NilObjectException.h"
#include "windows/pickers/CustomAlignmentGeometry.h"
#include "windows/pickers/ifAlignmentPickers.h"

using modV4Globals::vhPoint;

namespace {

QPointF toPair(const vhPoint &p) { return {p.X, p.Y}; }
vhPoint fromPair(const QPointF &p) { return {p.x(), p.y()}; }
// Tells whether a pair of points was never set, which takes all four numbers to be 0. With a at
// (0, 0) and b at (0, 5) the answer is false, and the pair is kept as a starting position.
bool allZero(const vhPoint &a, const vhPoint &b) { return a.X == 0 && a.Y == 0 && b.X == 0 && b.Y == 0; }

}  // namespace

clsCustomAlignment::clsCustomAlignment(clsRasterizationManager &manager, ifAlignmentPickers &pickers)
    : mManager(manager), mPickers(pickers)
{
}

void clsCustomAlignment::run(ifControllerPickersRole::CustomAlignment how)
{
    using How = ifControllerPickersRole::CustomAlignment;
    switch (how) {
    case How::ByPoints: doCustomAlignment(); break;
    case How::ByObjects: doCustomAlignmentWithRects(); break;
    case How::ByPointsWithScale: doCustomAlignAndScale(); break;
    case How::ByObjectsWithScale: doCustomAlignAndScaleWithRects(); break;
    }
}

// Both page numbers come from the same current comparison page but are mapped for each PDF
// separately, so page1 and page2 may differ.
clsCustomAlignment::Pages clsCustomAlignment::comparedPages() const
{
    Pages p;
    p.file1 = mManager.getPDF1FolderItem();
    p.file2 = mManager.getPDF2FolderItem();
    p.page1 = mManager.getActualPageNumPDF1(mManager.getCurrentPageNum());
    p.page2 = mManager.getActualPageNumPDF2(mManager.getCurrentPageNum());
    return p;
}

// The left edge goes into referenceCorner and oppositeCorner together with the rotation. A PDF
// that is absent or has no media box throws instead of giving 0, which would pass for a real edge.
// Callers read both edges before they set any point.
double clsCustomAlignment::mediaLeft(qint64 pdfNum) const
{
    const clsDynaPDFMBSPtr pdf = pdfNum == 1 ? mManager.getPDF1() : mManager.getPDF2();
    const std::optional<PdfRect> media = pdf ? pdf->GetBBox(kBoxMedia) : std::nullopt;
    if (!media)
        throw NilObjectException(QStringLiteral("clsCustomAlignment.mediaLeft - PDF %1 has no media box")
                                     .arg(pdfNum)
                                     .toStdString());
    return media->Left;
}

// Logs and alerts only. The caller still has to return without handing over its clone.
void clsCustomAlignment::refuseScale(const QString &why)
{
    modDebug::debug(QStringLiteral("clsCustomAlignment - no usable scale: ") + why);
    modV4Globals::doErrorAlert(QStringLiteral("Sorry."), why);
}

void clsCustomAlignment::doCustomAlignment()
{
    // This check has to come first: the lines below call GetBBox through getPDF1() and getPDF2()
    // without testing the pointers.
    if (!mManager.getPDFsValid())
        return;
    clsPDFRasterParams clone = mManager.getRasterParamsClone();
    const Pages pages = comparedPages();
    // The same two variables carry the stored points into the dialog as its starting position and
    // the picked ones back out.
    QPointF pt1 = toPair(clone.PDF1RefPt1());
    QPointF pt2 = toPair(clone.PDF2RefPt1());
    if (const auto media = mManager.getPDF1()->GetBBox(kBoxMedia))
        modDebug::debugPropVal(QStringLiteral("PDF1Media"), *media);
    if (const auto media = mManager.getPDF2()->GetBBox(kBoxMedia))
        modDebug::debugPropVal(QStringLiteral("PDF2Media"), *media);

    if (!mPickers.getPreciseCoordinates(pages.file1, pages.file2, pages.page1, pages.page2, pt1, pt2,
                                        QStringLiteral("Align by matching one point on each PDF:")))
        return;
    clone.setPDF1RefPt1(fromPair(pt1));
    clone.setPDF2RefPt1(fromPair(pt2));
    modDebug::debugPropVal(QStringLiteral("p.PDF1RefPt1.X"), clone.PDF1RefPt1().X);
    modDebug::debugPropVal(QStringLiteral("p.PDF1RefPt1.Y"), clone.PDF1RefPt1().Y);
    modDebug::debugPropVal(QStringLiteral("p.PDF2RefPt1.X"), clone.PDF2RefPt1().X);
    modDebug::debugPropVal(QStringLiteral("p.PDF2RefPt1.Y"), clone.PDF2RefPt1().Y);
    // Switches the alignment to the reference points, so that the pair just stored is what lines
    // the pages up.
    clone.setAlign2Box(modAlignmentGeometry::kAlignByReferencePoints);
    mManager.setRasterParams(clone, true);
}

// The picker returns only numbers, so the rectangles are looked up in the coordinator's lists
// afterwards. Both lookups must succeed before either output is written; when one fails, rect1 and
// rect2 stay as the caller passed them and the answer is the same as for a cancel.
bool clsCustomAlignment::pickRects(const QString &prompt, PdfRect &rect1, PdfRect &rect2)
{
    qint64 index1 = 0, index2 = 0;
    const clsPDFRasterParams pickerParams = mManager.getRasterParamsClone();
    const clsDynaPDFMBSPtr pdf1 = mManager.getPDF1(), pdf2 = mManager.getPDF2();
    const Pages pages = comparedPages();
    if (!mPickers.getMatchingRects(pdf1, pdf2, pages.file1, pages.file2, pages.page1, pages.page2, index1, index2,
                                   prompt, pickerParams))
        return false;
    const std::optional<PdfRect> found1 = mManager.getDynaPDFRectForRectShapeIndex(1, index1);
    const std::optional<PdfRect> found2 = mManager.getDynaPDFRectForRectShapeIndex(2, index2);
    if (!found1 || !found2)
        return false;
    rect1 = *found1;
    rect2 = *found2;
    return true;
}

void clsCustomAlignment::doCustomAlignmentWithRects()
{
    if (!mManager.getPDFsValid())
        return;
    PdfRect rect1, rect2;
    if (!pickRects(QStringLiteral("Align by selecting two matching rectangles, one on each PDF:"), rect1, rect2))
        return;
    // Cloned after the dialog has closed, so a change made to the parameters while it was open is
    // not overwritten.
    clsPDFRasterParams params = mManager.getRasterParamsClone();
    // Both edges are read before the first setter, and each corner is worked out with its own
    // document's edge and rotation, as the two PDFs may be turned differently.
    const double left1 = mediaLeft(1), left2 = mediaLeft(2);
    params.setPDF1RefPt1(modCustomAlignment::referenceCorner(rect1, params.PDF1RotAngle(), left1));
    params.setPDF2RefPt1(modCustomAlignment::referenceCorner(rect2, params.PDF2RotAngle(), left2));
    params.setAlign2Box(modAlignmentGeometry::kAlignByReferencePoints);
    mManager.setRasterParams(params, true);
}

// Runs the point picker twice, once for each pair of matching points. The first pair lives only in
// the clone until the end, so cancelling the second dialog drops it as well.
void clsCustomAlignment::doCustomAlignAndScale()
{
    if (!mManager.getPDFsValid())
        return;
    clsPDFRasterParams clone = mManager.getRasterParamsClone();
    const Pages pages = comparedPages();
    QPointF pt1 = toPair(clone.PDF1RefPt1());
    QPointF pt2 = toPair(clone.PDF2RefPt1());
    if (!mPickers.getPreciseCoordinates(pages.file1, pages.file2, pages.page1, pages.page2, pt1, pt2,
                                        QStringLiteral("Align && scale by matching two sets of points on each PDF. "
                                                       "Point 1:")))
        return;
    // Stored before the second run because pt1 and pt2 are used again for the second pair, and the
    // distances below are measured from these first points.
    clone.setPDF1RefPt1(fromPair(pt1));
    clone.setPDF2RefPt1(fromPair(pt2));

    // Second points never set: start at each page's lower right corner.
    vhPoint seed1 = clone.PDF1RefPt2(), seed2 = clone.PDF2RefPt2();
    if (allZero(seed1, seed2)) {
        // Gives the starting corner for one PDF. Without a media box it throws, which ends the
        // whole alignment and discards the first pair with the clone.
        const auto corner = [this](qint64 pdfNum) {
            const std::optional<PdfRect> media = mManager.getCurrentPageMediaRect(pdfNum);
            if (!media)
                throw NilObjectException(
                    QStringLiteral("clsCustomAlignment.doCustomAlignAndScale - PDF %1 has no media box")
                        .arg(pdfNum)
                        .toStdString());
            return vhPoint{media->Right, media->Bottom};
        };
        seed1 = corner(1);
        seed2 = corner(2);
    }
    pt1 = toPair(seed1);
    pt2 = toPair(seed2);
    if (!mPickers.getPreciseCoordinates(pages.file1, pages.file2, pages.page1, pages.page2, pt1, pt2,
                                        QStringLiteral("Align && scale by matching two sets of points on each PDF. "
                                                       "The further apart the points, the better the scaling "
                                                       "accuracy. Point 2:")))
        return;
    clone.setPDF1RefPt2(fromPair(pt1));
    clone.setPDF2RefPt2(fromPair(pt2));

    // Each distance is taken between the two points of one page, so it does not matter how the
    // pages lie relative to each other. PDF 1's scale goes into the calculation because it stays
    // fixed and only PDF 2's is changed.
    const double dist1 = modV4ClassExtenders::calculateDistanceFromPair(clone.PDF1RefPt2(), clone.PDF1RefPt1());
    const double dist2 = modV4ClassExtenders::calculateDistanceFromPair(clone.PDF2RefPt2(), clone.PDF2RefPt1());
    const double scale = modCustomAlignment::scaleOfPDF2(dist1, dist2, clone.PDF1Scale());
    // Two picks on the same spot of a page give no length to compare, so the scale is tested
    // before it goes into the clone.
    if (!modCustomAlignment::isUsableScale(scale)) {
        refuseScale(QStringLiteral("The two points you've chosen on each PDF must lie apart for a scale to be "
                                   "found. Nothing was changed."));
        return;
    }
    clone.setPDF2Scale(scale);
    clone.setAlign2Box(modAlignmentGeometry::kAlignByReferencePoints);
    mManager.setRasterParams(clone, true);
}

// Gets both the position and the scale from one pair of rectangles: opposite corners give the two
// reference points of each page, the diagonals give the scale.
void clsCustomAlignment::doCustomAlignAndScaleWithRects()
{
    if (!mManager.getPDFsValid())
        return;
    PdfRect rect1, rect2;
    if (!pickRects(QStringLiteral("Align && scale by selecting two matching rectangles, one on each PDF:"), rect1,
                   rect2))
        return;
    // The question is asked only when the proportions differ, because && skips the alert
    // otherwise. Cancel ends the request here, before any parameters are cloned.
    if (modCustomAlignment::aspectRatiosDiffer(rect1, rect2) &&
        !modV4Globals::doInfoAlert(QStringLiteral("The rectanlges you've chosen do not have the same aspect ratio."),
                                   QStringLiteral("If you choose to continue, the scale will be calculated to make "
                                                  "the diagonal distance of the two rectangles equal."),
                                   QStringLiteral("Continue"), QStringLiteral("Cancel")))
        return;

    clsPDFRasterParams params = mManager.getRasterParamsClone();
    const double left1 = mediaLeft(1), left2 = mediaLeft(2);
    const qint64 rot1 = params.PDF1RotAngle(), rot2 = params.PDF2RotAngle();
    // A diagonal reduces each rectangle to one length, so two rectangles of different proportions
    // still give a single scale for both directions.
    const double scale = modCustomAlignment::scaleOfPDF2(modCustomAlignment::roundedDiagonal(rect1),
                                                         modCustomAlignment::roundedDiagonal(rect2),
                                                         params.PDF1Scale());
    if (!modCustomAlignment::isUsableScale(scale)) {
        refuseScale(QStringLiteral("A rectangle you've chosen has no extent, so no scale can be found from it. "
                                   "Nothing was changed."));
        return;
    }
    params.setPDF1RefPt1(modCustomAlignment::referenceCorner(rect1, rot1, left1));
    params.setPDF2RefPt1(modCustomAlignment::referenceCorner(rect2, rot2, left2));
    // The scale is already known here, but the opposite corners are stored too: a later alignment
    // by points with scale starts its second dialog from them.
    params.setPDF1RefPt2(modCustomAlignment::oppositeCorner(rect1, rot1, left1));
    params.setPDF2RefPt2(modCustomAlignment::oppositeCorner(rect2, rot2, left2));
    params.setAlign2Box(modAlignmentGeometry::kAlignByReferencePoints);
    params.setPDF2Scale(scale);
    mManager.setRasterParams(params, true);
}
