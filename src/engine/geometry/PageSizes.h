#pragma once
// Page sizes and the boxes a page has, read from the current page's boxes.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/pdflib/PdfTypes.h"

namespace modAlignmentGeometry {

// Read by position: 0 trim, 1 crop, 2 bleed (each: present and different from the
// media box), 3 media present, 4 always false, 5 the document is loaded.
using BoxFlags = std::array<bool, 6>;

enum BoxFlagPosition : std::size_t {
    kFlagTrim = 0,
    kFlagCrop = 1,
    kFlagBleed = 2,
    kFlagMedia = 3,
    kFlagUnused = 4,
    kFlagLoaded = 5
};

// Both present and all four edges exactly equal: no tolerance, NaN equals nothing.
bool areRectsEqual(const std::optional<PdfRect> &a, const std::optional<PdfRect> &b);

// The flags of a document's current page; no page (document not loaded) gives six false flags.
BoxFlags getBoxBoolsForOnePDF(const std::optional<PdfPageBoxes> &page);

// Position by position AND of the two documents' flags.
BoxFlags getBoxBoolsForBothPDFs(const BoxFlags &pdf1, const BoxFlags &pdf2);

// Height of the media box as the page shows after its own orientation, in points;
// 0 without a page or a media box.
float getCurrentPageHeight(const std::optional<PdfPageBoxes> &page);

// Width of the media box, not turned, in points; 0 without a page or a media box.
float getCurrentPageWidth(const std::optional<PdfPageBoxes> &page);

// The media box as the page has it, not turned; none without a page or a media box.
std::optional<PdfRect> getCurrentPageMediaRect(const std::optional<PdfPageBoxes> &page);

} // namespace modAlignmentGeometry
