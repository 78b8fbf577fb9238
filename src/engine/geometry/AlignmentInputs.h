#pragma once
// Plain inputs of the alignment geometry: everything it reads of one document
// and of the raster record, so the computation runs without documents or windows.
#include <cstdint>
#include <optional>

#include "foundation/modV4Records.h"
#include "platform/pdflib/PdfTypes.h"

namespace modAlignmentGeometry {

// What the geometry needs of one document's current page.
struct DocumentGeometry {
    // The boxes of page 1 of the working document, read raw.
    PdfPageBoxes boxes;
    // What the document's custom-rectangle query yields for page 1. Absent, or with
    // a zero width or height, the page's media box takes its place.
    std::optional<PdfRect> customRenderingRect;
    // The side of the spread the document's virtual page shows for the current page
    // (clsVirtualPage::kWholePage, kLeftHalf or kRightHalf).
    std::int64_t sideOfSpread = 0;
};

// The fields of the raster record that the raster rectangle reads.
struct RasterRectSettings {
    std::int64_t pdfBox2Rasterize = kBoxMedia;
    modV4Globals::vhPoint PDF1RefPt1;
    modV4Globals::vhPoint PDF2RefPt1;
    double PDF1Scale = 1;
    double PDF2Scale = 1;
    std::int64_t PDF1RotAngle = 0;
    std::int64_t PDF2RotAngle = 0;
    std::int64_t Align2Box = kBoxMedia;
    std::int64_t Align2Anchor = 0;
};

// Align2Box value that lines the pages up by their first reference points.
inline constexpr std::int64_t kAlignByReferencePoints = 100;

} // namespace modAlignmentGeometry
