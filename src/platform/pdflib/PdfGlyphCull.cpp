#include "PdfGlyphCull.h"

namespace pdflib::detail {

namespace {

using FillText = void (*)(fz_context *, fz_device *, const fz_text *, fz_matrix, fz_colorspace *, const float *,
                          float, fz_color_params);

// Glyphs up to this size (device pixels per em) are rendered once into the glyph
// cache and blitted, cut to the picture: testing them would cost more than it saves.
constexpr float kCachedGlyphSize = 256.0f;
// Antialiasing and the rounding of the fill's bounds reach past the outline by a
// pixel at most.
constexpr float kMarginPx = 2.0f;

// The device whose texts are thinned on this thread, the area and the device's own
// text fill (the same function for every draw device).
struct Thinned {
    fz_device *dev = nullptr;
    fz_rect area{};
    FillText fill = nullptr;
};
thread_local Thinned tThinned;

bool bigOutlineSpan(fz_context *ctx, const fz_text_span &span, fz_matrix ctm)
{
    return fz_font_ft_face(ctx, span.font) && fz_matrix_expansion(fz_concat(span.trm, ctm)) > kCachedGlyphSize;
}

// Whether the glyph's outline, placed by trm (device space), reaches into area. The
// outline's bounds hold its curves' control points, so they are never too small.
bool reaches(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, fz_rect area)
{
    fz_path *path = fz_outline_glyph(ctx, font, gid, trm);
    if (!path)
        return true;
    const fz_rect bounds = fz_expand_rect(fz_bound_path(ctx, path, nullptr, fz_identity), kMarginPx);
    fz_drop_path(ctx, path);
    return !fz_is_empty_rect(fz_intersect_rect(bounds, area));
}

// Called inside fz_fill_text's own try: a failure here passes to it like the
// device's own.
void thinnedFillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
                     const float *color, float alpha, fz_color_params params)
{
    const Thinned t = tThinned;
    bool big = false;
    for (const fz_text_span *span = text->head; span && !big && dev == t.dev; span = span->next)
        big = bigOutlineSpan(ctx, *span, ctm);
    if (!big) {
        t.fill(ctx, dev, text, ctm, cs, color, alpha, params);
        return;
    }
    fz_text *kept = fz_new_text(ctx);
    fz_try(ctx)
    {
        for (const fz_text_span *span = text->head; span; span = span->next) {
            const bool test = bigOutlineSpan(ctx, *span, ctm);
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item &item = span->items[i];
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                if (test && item.gid >= 0 && !reaches(ctx, span->font, item.gid, fz_concat(trm, ctm), t.area))
                    continue;
                fz_show_glyph(ctx, kept, span->font, trm, item.gid, item.ucs, int(span->wmode),
                              int(span->bidi_level), fz_bidi_direction(span->markup_dir),
                              fz_text_language(span->language));
            }
        }
        if (kept->head)
            t.fill(ctx, dev, kept, ctm, cs, color, alpha, params);
    }
    fz_always(ctx) { fz_drop_text(ctx, kept); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

void fillOnlyGlyphsWithin(fz_device *dev, fz_rect area)
{
    if (dev->fill_text != thinnedFillText)
        tThinned.fill = dev->fill_text;
    tThinned.dev = dev;
    tThinned.area = area;
    dev->fill_text = thinnedFillText;
}

}  // namespace pdflib::detail
