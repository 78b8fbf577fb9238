#pragma once
// Private to the PDF layer: the library's glyph drawing, as the glyphs drawn once for
// every context (PdfSharedGlyphs.h) answer it. The library's calls reach these through
// PdfRoutes.cpp.
#include <mupdf/fitz.h>

#include <array>

namespace pdflib::detail {

// The library's fz_render_ft_glyph, the glyph taken from those kept where it is there,
// and kept once drawn.
fz_glyph *renderGlyphShared(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, int aa);
// The library's fz_new_glyph_from_8bpp_data, the coverage kept while a glyph that may be
// kept is drawn on this thread.
fz_glyph *newGlyphCapturingCoverage(fz_context *ctx, int x, int y, int w, int h, unsigned char *sp, int span);

// What the glyphs of a font are drawn from besides the glyph, its matrix and the
// antialiasing: the program's SHA-256, its face number, and the synthesised bold and
// slant. Two fonts of one key draw every glyph alike. False for a font whose glyphs
// depend on more (stretched to a document's widths) or whose program is not in memory.
using FontFaceKey = std::array<unsigned char, 32 + 8 + 4>;
bool fontFaceKey(fz_context *ctx, fz_font *font, FontFaceKey &key) noexcept;

}  // namespace pdflib::detail
