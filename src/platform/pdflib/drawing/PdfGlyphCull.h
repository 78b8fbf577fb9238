#pragma once
// Private to the PDF layer. At a large enlargement a glyph is too big for the glyph
// cache, and the draw device fills its outline as a path, flattening every curve of
// it at full size even when the glyph lies wholly outside the picture. A small part of
// a much enlarged page (the picking dialogs' zoom) shows a glyph or two of a line
// whose other glyphs would be flattened for nothing: this keeps them from the device.
// A glyph left out would have covered no pixel of the picture, so the pixels are the
// same.
#include "platform/pdflib/context/MuContext.h"

#include <cstdint>

namespace pdflib::detail {

// From now on, `dev` (a draw device) fills of each text only the glyphs whose outlines
// reach into `area` (device space) or that are small enough for the glyph cache. Only
// for glyphs of outline fonts; a glyph whose outline cannot be had is kept. Holds for
// renders on the calling thread.
//
// With `bandOfRecord` (a number of its own for each record of a page, not 0), area is
// a band of a region drawn from that record, and the glyphs small enough for the
// cache are kept only where their bounds reach into it too: a band crosses the
// page's long texts, whose every glyph the device would look up in the cache only to
// cut it away. The bounds are the library's own (those its display list passes a
// text over by), widened by two pixels more than it widens them; they are worked out
// once for each text of the record (PdfGlyphCullBands.h).
void fillOnlyGlyphsWithin(fz_device *dev, fz_rect area, uint64_t bandOfRecord = 0);

// The record numbered bandOfRecord is dropped: where the glyphs of a record of many
// reach, as much memory as its texts take, is let go now (on this thread, where its
// bands were drawn) rather than once two other records have been drawn.
void forgetGlyphsOf(uint64_t bandOfRecord) noexcept;

}  // namespace pdflib::detail
