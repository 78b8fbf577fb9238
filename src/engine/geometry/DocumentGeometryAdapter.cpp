/*
 * Reads page 1 and the page map out of the document objects and hands plain values to the
 * computations that work without documents. getRasterRectForPDF first turns both documents, then
 * measures them, and gives up when either cannot be measured. The box and size queries go through
 * pageOne, which makes a null document and a missing page the same empty optional.
 */
#include "engine/geometry/DocumentGeometryAdapter.h"

#include "engine/geometry/RasterParamsInputs.h"
#include "engine/geometry/RasterRect.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Geometry.h"

namespace modAlignmentGeometry {
namespace {

std::optional<PdfPageBoxes> pageOne(const clsDynaPDFMBS *pdf)
{
    if (!pdf)
        return std::nullopt;
    const std::shared_ptr<const PdfPageBoxes> page = pdf->GetPage(1);
    if (!page)
        return std::nullopt;
    // The boxes are copied out, so the result does not depend on the shared page staying alive.
    return *page;
}

} // namespace

std::optional<DocumentGeometry> documentGeometryFor(const clsDynaPDFMBS &pdf, qint64 page)
{
    const QString who = QStringLiteral("clsRasterizationManager.getRasterRectForPDF");
    const std::optional<PdfPageBoxes> boxes = pageOne(&pdf);
    if (!boxes) {
        modDebug::debug(who + QStringLiteral(" - the working document has no page"));
        return std::nullopt;
    }
    const clsPageMapPtr map = pdf.getPageMap();
    // A missing map, a number below 1 and a number the map does not know all end in the same empty
    // side, and so in the same log line.
    const std::optional<qint64> side = (map && page >= 1) ? map->sideOfSpreadAt(page) : std::nullopt;
    if (!side) {
        modDebug::debug(who + QStringLiteral(" - no virtual page %1 in the page map").arg(page));
        return std::nullopt;
    }
    DocumentGeometry g;
    g.boxes = *boxes;
    g.customRenderingRect = pdf.getCustomRenderingRect(1);
    g.sideOfSpread = *side;
    return g;
}

std::optional<PdfRect> getRasterRectForPDF(qint64 docNum, qint64 page, clsDynaPDFMBS &pdf1, clsDynaPDFMBS &pdf2,
                                           const clsPDFRasterParams &params)
{
    const RasterRectSettings s = rasterRectSettingsFrom(params);
    const bool targetIsPDF1 = docNum == 1;
    clsDynaPDFMBS &target = targetIsPDF1 ? pdf1 : pdf2;
    clsDynaPDFMBS &other = targetIsPDF1 ? pdf2 : pdf1;
    // Both turns must come before the measuring below, which copies the boxes from the turned
    // pages. They change the caller's documents and are not undone here, even when no rectangle
    // results.
    target.SetOrientation(modV4Globals::standardizePDFRotationAngle(targetIsPDF1 ? s.PDF1RotAngle : s.PDF2RotAngle));
    other.SetOrientation(modV4Globals::standardizePDFRotationAngle(targetIsPDF1 ? s.PDF2RotAngle : s.PDF1RotAngle));

    const std::optional<DocumentGeometry> g1 = documentGeometryFor(pdf1, page);
    const std::optional<DocumentGeometry> g2 = documentGeometryFor(pdf2, page);
    if (!g1 || !g2)
        return std::nullopt;
    return modAlignmentGeometry::getRasterRectForPDF(docNum, *g1, *g2, s);
}

BoxFlags getBoxBoolsForOnePDF(const clsDynaPDFMBS *pdf) { return getBoxBoolsForOnePDF(pageOne(pdf)); }

BoxFlags getBoxBoolsForBothPDFs(const clsDynaPDFMBS *pdf1, const clsDynaPDFMBS *pdf2)
{
    return getBoxBoolsForBothPDFs(getBoxBoolsForOnePDF(pdf1), getBoxBoolsForOnePDF(pdf2));
}

float getCurrentPageHeight(const clsDynaPDFMBS *pdf) { return getCurrentPageHeight(pageOne(pdf)); }

float getCurrentPageWidth(const clsDynaPDFMBS *pdf) { return getCurrentPageWidth(pageOne(pdf)); }

std::optional<PdfRect> getCurrentPageMediaRect(const clsDynaPDFMBS *pdf) { return getCurrentPageMediaRect(pageOne(pdf)); }

} // namespace modAlignmentGeometry
