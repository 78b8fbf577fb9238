#pragma once
// The alignment geometry over the program's documents and raster record: what the
// coordinator calls. Each reads the documents' page 1 afresh and hands plain values
// to the computations of RasterRect.h and PageSizes.h.
#include <optional>

#include <QtGlobal>

#include "engine/geometry/AlignmentInputs.h"
#include "engine/geometry/PageSizes.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"

namespace modAlignmentGeometry {

// What the geometry needs of a document for mapped page `page`: its page 1's boxes,
// its custom rectangle and its virtual page's split status. None (and a log line)
// when the document has no page, no page map or no virtual page at that number.
std::optional<DocumentGeometry> documentGeometryFor(const clsDynaPDFMBS &pdf, qint64 page);

// The rectangle of document docNum's page 1 to render (1: PDF 1, else PDF 2), in its
// page coordinates. First turns the working page of the asked-for document, then of
// the other, to the record's rotations (the page sizes read that orientation).
// None when either document cannot be measured; the caller then renders nothing.
std::optional<PdfRect> getRasterRectForPDF(qint64 docNum, qint64 page, clsDynaPDFMBS &pdf1, clsDynaPDFMBS &pdf2,
                                           const clsPDFRasterParams &params);

// The page-box flags of a document's page 1; six false flags without a document or page.
BoxFlags getBoxBoolsForOnePDF(const clsDynaPDFMBS *pdf);
BoxFlags getBoxBoolsForBothPDFs(const clsDynaPDFMBS *pdf1, const clsDynaPDFMBS *pdf2);

// Sizes of a document's page 1 as it is turned now; 0 / none without a document or page.
float getCurrentPageHeight(const clsDynaPDFMBS *pdf);
float getCurrentPageWidth(const clsDynaPDFMBS *pdf);
std::optional<PdfRect> getCurrentPageMediaRect(const clsDynaPDFMBS *pdf);

} // namespace modAlignmentGeometry
