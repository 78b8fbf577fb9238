#pragma once
// Private to the PDF layer. The draw device gives a band of a page the pixels the
// whole page has there only for some of what a page holds: a band's top edge cuts
// each slanted edge of a filled path, a stroke and a shading where the band begins,
// and the library steps along the rest of that edge from the cut, which moves an
// edge pixel's shade by a level or two; an enlarged image is sampled from the band's
// first row on, which moves a whole row of it now and then. Glyphs from the glyph
// cache, fills and strokes whose edges all run along the pixel grid and groups of
// them come out the same in every band: measured, and so by construction.
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/drawing/PdfDrawnCalls.h"

#include <vector>

namespace pdflib::detail {

// True when everything the record draws comes out the same in bands as at once:
// text of outline fonts at sizes the glyph cache holds, filled and clipping paths
// of horizontal and vertical edges under a transform that keeps them so, strokes of
// such lines with square ends and corners, and groups and layers of such content.
// Anything else (other strokes, curves and slanted edges, images, shadings,
// patterns, soft masks, Type 3 glyphs, text used as a clip) says no.
// `ctm` is the transform the record is drawn with.
// With `inked`, the record's content that comes out alike is also bounded there (device
// space): each text by its glyphs' bounds, each fill and stroke by its path's, each
// group blending other than normally or knocking out by its area. Outside those, the
// record changes no pixel. The bounds are the library's own, as its display list
// passes a band over an object by; a caller widens them for antialiasing.
// With `calls` as well (and `inked`), the calls of a record that comes out alike are kept
// there as their bytes (PdfDrawnCalls.h), each drawing call with the bounds `inked` has.
// Inside the library's frame: may throw the library's failure.
bool drawsAlikeInBands(fz_context *ctx, fz_display_list *list, fz_matrix ctm, std::vector<fz_rect> *inked = nullptr,
                       DrawnCalls *calls = nullptr);

}  // namespace pdflib::detail
