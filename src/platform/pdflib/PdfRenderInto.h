#pragma once
// A region render into memory the caller owns, so a page worker renders straight into
// the picture it hands back (at the place where the region belongs in it) without a
// second picture and a copy.
#include "PdfDocument.h"

#include <cstdint>

namespace pdflib {

// 32-bit pixels in the byte order of QImage::Format_RGB32 (B, G, R, 255 in memory).
struct PixelTarget {
    unsigned char *pixels = nullptr;
    int64_t width = 0;
    int64_t height = 0;
    int64_t rowBytes = 0;
    bool white = false;  // every pixel is white already: the render does not fill it again
};

// The size Document::renderRegion gives the request's picture: width x height.
struct RegionSize {
    int64_t width = 0;
    int64_t height = 0;
};
RegionSize regionPixelSize(const RenderRequest &request);

// Renders like Document::renderRegion, with the region's picture placed with its
// top-left corner at (x, y) of the target (x, y >= 0) and cut to the target's edges.
// The covered part is filled white first (unless the target says it is white
// already); the rest of the target is not touched.
// Throws PdfError for a request out of range and for the library's failures.
void renderRegionInto(const Document &doc, int index, const RenderRequest &request, const PixelTarget &target,
                      int64_t x, int64_t y);

}  // namespace pdflib
