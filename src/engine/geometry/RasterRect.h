#pragma once
// The rectangle of each document's current page that is rendered so that both
// pictures line up: same size once turned and scaled, alignment points on one pixel.
#include <cstdint>
#include <optional>

#include "engine/geometry/AlignmentInputs.h"
#include "platform/pdflib/PdfTypes.h"

namespace modAlignmentGeometry {

struct AnchorPoint {
    double x = 0;
    double y = 0;
};

// The point of a rectangle that an anchor code 0..8 names (top left .. bottom
// right, row by row); any other code gives (0, 0).
AnchorPoint anchorPointOf(const PdfRect &rect, std::int64_t anchor);

// The rectangle to render of document docNum's page (1 for PDF 1, any other value
// for PDF 2), in that page's own coordinates. The box code of the settings picks
// the reference document, whose box fixes the size of both renderings.
// Refused (no rectangle, one log line) when a media box is missing or unusable
// or the result would not be a finite rectangle.
std::optional<PdfRect> getRasterRectForPDF(std::int64_t docNum, const DocumentGeometry &pdf1,
                                           const DocumentGeometry &pdf2,
                                           const RasterRectSettings &settings);

// The anchor point of a page's box (media box where the page lacks it) as the page
// shows after its own turn: the corner or middle named by the anchor code in the
// turned page, expressed in the page's unturned coordinates. Refused when the page
// has no usable media box.
std::optional<AnchorPoint> getRasterRectCoordinatesFromPageAlignToAndAnchor(
    const PdfPageBoxes &page, std::int64_t alignBox, std::int64_t anchor);

} // namespace modAlignmentGeometry
