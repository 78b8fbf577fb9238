#pragma once
// A region render into memory the caller owns, so a page worker renders straight into
// the picture it hands back (at the place where the region belongs in it) without a
// second picture and a copy.
#include "platform/pdflib/PdfDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdflib {

// 32-bit pixels in the byte order of QImage::Format_RGB32 (B, G, R, 255 in memory), or
// with `rgb`, three bytes a pixel (R, G, B): the pages are drawn opaque in that form, and
// a comparison of it reads a quarter less than of the four-byte picture it is spread to.
struct PixelTarget {
    unsigned char *pixels = nullptr;
    int64_t width = 0;
    int64_t height = 0;
    int64_t rowBytes = 0;
    bool white = false;  // every pixel is white already: the render does not fill it again
    bool rgb = false;    // three bytes a pixel, left as drawn

    int64_t pixelBytes() const { return rgb ? 3 : 4; }
};

// The size Document::renderRegion gives the request's picture: width x height.
struct RegionSize {
    int64_t width = 0;
    int64_t height = 0;
};
RegionSize regionPixelSize(const RenderRequest &request);

// What the library passed over while it drew a picture (its cookie's counts): operators
// that failed and were skipped, and content it could not reach. A picture with either is
// drawn as far as the library got, not as the page is.
struct DrawingFlaws {
    int errors = 0;
    bool incomplete = false;
    bool clean() const { return errors == 0 && !incomplete; }
    // "3 errors in its content were passed over" and/or "it was drawn incomplete".
    std::string describe() const;
    DrawingFlaws &operator+=(const DrawingFlaws &o)
    {
        errors += o.errors;
        incomplete = incomplete || o.incomplete;
        return *this;
    }
};

// Renders like Document::renderRegion, with the region's picture placed with its
// top-left corner at (x, y) of the target (x, y >= 0) and cut to the target's edges.
// The covered part is filled white first (unless the target says it is white
// already); the rest of the target is not touched.
// Throws PdfError for a request out of range and for the library's failures; says what
// the library passed over while it drew.
DrawingFlaws renderRegionInto(const Document &doc, int index, const RenderRequest &request, const PixelTarget &target,
                              int64_t x, int64_t y);

// The columns [x0, x1) of one row of a region that its drawing may leave other than
// white; none where x0 >= x1.
struct InkedColumns {
    int32_t x0 = 0, x1 = 0;
};

// A region of a page made ready to be drawn, in one go or a part at a time: the
// all-pages check draws a pair's pictures a band of rows at a time where the bands
// come out as the whole region does (alikeInBands), so that each band is compared
// while it is still in the processor's cache. renderRegionInto draws a region the
// same way. A region larger than kRecordedPixels is drawn from a record of the page's
// content made here, unless the page holds more than kMostRecordedContentBytes of
// content; other regions read the content at each draw. Made and used on
// the document's thread; the document outlives it.
class RegionDrawing {
public:
    // Throws PdfError for a request out of range and for the library's failures.
    RegionDrawing(const Document &doc, int index, const RenderRequest &request);
    ~RegionDrawing();
    RegionDrawing(const RegionDrawing &) = delete;
    RegionDrawing &operator=(const RegionDrawing &) = delete;

    RegionSize size() const;
    // Drawn from a record: a part costs only the objects reaching into it.
    bool recorded() const;
    // Drawn from a record whose every band of rows has the pixels the whole region
    // has there. The library draws a band of some content (slanted edges, strokes,
    // images drawn larger, shadings) a shade off here and there; only the region
    // drawn at once is the page. Looks through the record the first time.
    // Throws PdfError for the library's failures.
    bool alikeInBands() const;
    // Of a region alike in bands, a row of columns for each of its rows: its drawing
    // changes no pixel outside them (what it draws, bounded as its record bounds each
    // object, and two pixels more for antialiasing and rounding). Empty for another.
    // Throws PdfError for the library's failures.
    const std::vector<InkedColumns> &inkedColumns() const;
    // Of this region and `other`, both alike in bands and of one size: true when rows
    // [y0, y1) of both come out pixel for pixel alike, as known from the calls each
    // record makes there without drawing either (the same objects in the same fonts and
    // colours, at the same places, within the same clips and groups). False whenever
    // that cannot be known. Throws PdfError for the library's failures.
    bool drawsRowsAs(const RegionDrawing &other, int64_t y0, int64_t y1) const;
    // Draws the region with its top-left corner at (x, y) of the target, cut to the
    // target's edges; x and y may be negative (the target is a band of a larger
    // picture). The covered part is filled white first unless the target is white.
    // Throws PdfError for the library's failures and for a stopped render. Says what the
    // library passed over, in this part and in the record it was drawn from.
    DrawingFlaws drawInto(const PixelTarget &target, int64_t x, int64_t y) const;

    static constexpr int64_t kRecordedPixels = int64_t(1) << 20;
    // Pages with more stored content (their streams and forms) are never recorded.
    static constexpr int64_t kMostRecordedContentBytes = int64_t(4) << 20;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace pdflib
