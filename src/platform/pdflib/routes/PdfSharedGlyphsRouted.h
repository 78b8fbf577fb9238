#pragma once
// Private to the PDF layer: the library's glyph drawing, as the glyphs drawn once for
// every context (PdfSharedGlyphs.h) answer it. The library's calls reach these through
// PdfRoutes.cpp.
#include <mupdf/fitz.h>

namespace pdflib::detail {

// The library's fz_render_ft_glyph, the glyph taken from those kept where it is there,
// and kept once drawn.
fz_glyph *renderGlyphShared(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, int aa);
// The library's fz_new_glyph_from_8bpp_data, the coverage kept while a glyph that may be
// kept is drawn on this thread.
fz_glyph *newGlyphCapturingCoverage(fz_context *ctx, int x, int y, int w, int h, unsigned char *sp, int span);

}  // namespace pdflib::detail
