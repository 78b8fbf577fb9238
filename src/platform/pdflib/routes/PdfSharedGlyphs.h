#pragma once
// Glyphs drawn once for every thread. Each render thread has a library context of its
// own (contexts sharing one cache wait on its lock for every glyph drawn), so each
// thread's glyph cache starts empty and every thread loads and draws each glyph it
// meets itself: FreeType's loading of a glyph is about half of all the work at low
// resolutions, and the all-pages check spreads a document over every thread. The two
// documents of a pair mostly embed the same fonts, too.
//
// So a glyph a context draws from a font program is kept here for all contexts, under
// the program's bytes (SHA-256) and all else the drawing depends on: the glyph, its
// matrix as the glyph cache passes it, the antialiasing, and the font's synthesised bold
// and slant. A context whose own cache misses takes the glyph from here and rebuilds it
// with the library's own call from the very coverage the library made of it, so the
// pixels are those it would have drawn. Fonts whose glyphs are stretched to the
// document's widths (substitutes for fonts not embedded) depend on the document and
// are drawn as before, as are glyphs without antialiasing and stroked text.
//
// The library's calls reach it through PdfRoutes.cpp (PdfSharedGlyphsRouted.h).
#include <cstddef>
#include <cstdint>

namespace pdflib {

// On by default. Off: every context draws its glyphs itself (for tests that compare).
void setSharedGlyphs(bool on);

// The most bytes of glyph coverage kept; the glyphs used longest ago go first.
void setSharedGlyphBytes(size_t bytes);

struct SharedGlyphCounts {
    uint64_t found = 0;  // glyphs taken from here
    uint64_t drawn = 0;  // glyphs a context drew and left here
    size_t bytes = 0;    // coverage kept now
};
SharedGlyphCounts sharedGlyphCounts();
// Forgets every glyph kept (tests).
void clearSharedGlyphs();

}  // namespace pdflib
