#pragma once
// Private to the PDF layer (PdfGlyphCull.cpp). A band of a recorded page is passed
// every text of the record that crosses it, and a long text crosses many: where each
// glyph of a text reaches on the device is worked out once for the record, so that a
// band looks only at the glyphs near it, and a text whose glyphs all reach into the
// band goes on whole without a look at any of them.
#include "platform/pdflib/context/MuContext.h"

#include <cstdint>
#include <vector>

namespace pdflib::detail {

// Where the outline of a glyph placed by trm (device space) reaches, margin more, or
// infinite where it has none. The outline's bounds hold its curves' control points,
// so they are never too small.
fz_rect outlineReach(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, float margin);

// Where the glyphs of one text reach on the device, drawn by one matrix.
class GlyphReach {
public:
    // The text of the record numbered `record` (a number never used for another),
    // which holds its fonts. Glyphs larger than cachedGlyphSize (device pixels per
    // em) of outline fonts are bounded by their outlines, the others by the library's
    // glyph bounds; margin is what antialiasing and rounding may reach past either
    // (device pixels). Allocates, and may throw std::bad_alloc; a failure of the
    // library leaves every glyph kept.
    GlyphReach(fz_context *ctx, const fz_text *text, fz_matrix ctm, uint64_t record, float cachedGlyphSize,
               float margin);

    bool drawnBy(fz_matrix ctm) const;
    // How many glyphs reach into area; where some do and others do not, `keep` holds
    // a flag for each glyph of the text in its order.
    size_t within(fz_rect area, std::vector<unsigned char> &keep) const;
    size_t glyphs() const { return mBoxes.size(); }

private:
    void order();

    fz_matrix mCtm;
    std::vector<fz_rect> mBoxes;  // each glyph's reach; infinite for a glyph always kept
    fz_rect mAny = fz_empty_rect;  // the boxes together
    // The least of their right and bottom edges and the most of their left and top:
    // an area reaching past these has every glyph.
    fz_rect mEvery = fz_infinite_rect;
    // Of a long text: its glyphs always kept, the others ordered by their tops, and
    // the tallest's height, so that a band finds its own glyphs by a search.
    std::vector<uint32_t> mAlways, mByTop;
    float mTallest = 0;
};

}  // namespace pdflib::detail
