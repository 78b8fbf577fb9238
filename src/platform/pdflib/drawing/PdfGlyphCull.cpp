#include "platform/pdflib/drawing/PdfGlyphCull.h"

#include "platform/pdflib/drawing/PdfGlyphCullBands.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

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
    uint64_t record = 0;  // the record whose band is drawn: glyphs from the cache tested too
};
thread_local Thinned tThinned;

// Where each glyph of the texts of a record reaches on the device: a record passes
// the same texts to every band by the same matrix (but for a tiled pattern's, drawn
// by one for each tile), so they are worked out once.
struct RecordReach {
    uint64_t record = 0;
    std::unordered_map<const fz_text *, GlyphReach> texts;
    size_t glyphs = 0;  // in texts
};
// Where the glyphs of a record of more than these reach is let go with the record;
// a page's worth is kept till the slot is next used, its memory taken again by the
// next page's.
constexpr size_t kKeptGlyphs = size_t(1) << 16;
// A pair's two records are drawn a band of each in turn.
thread_local RecordReach tReach[2];
thread_local int tLastSlot = 0;

// Called from the library's C code: no exception may leave it (without memory for
// the reach, the text keeps all its glyphs).
const GlyphReach *reachOf(fz_context *ctx, uint64_t record, const fz_text *text, fz_matrix ctm) noexcept
try {
    int slot = tReach[0].record == record ? 0 : tReach[1].record == record ? 1 : -1;
    if (slot < 0) {
        slot = 1 - tLastSlot;  // the one used less lately
        tReach[slot].record = record;
        tReach[slot].texts.clear();
        tReach[slot].glyphs = 0;
    }
    tLastSlot = slot;
    auto &texts = tReach[slot].texts;
    auto found = texts.find(text);
    if (found != texts.end() && found->second.drawnBy(ctm))
        return &found->second;
    GlyphReach reach(ctx, text, ctm, record, kCachedGlyphSize, kMarginPx);
    tReach[slot].glyphs += reach.glyphs();
    if (found != texts.end())
        found->second = std::move(reach);
    else
        found = texts.emplace(text, std::move(reach)).first;
    return &found->second;
} catch (const std::bad_alloc &) {
    return nullptr;
}

bool bigOutlineSpan(fz_context *ctx, const fz_text_span &span, fz_matrix ctm)
{
    return fz_font_ft_face(ctx, span.font) && fz_matrix_expansion(fz_concat(span.trm, ctm)) > kCachedGlyphSize;
}

// Whether the outline of a glyph too large for the cache reaches into area.
bool reaches(fz_context *ctx, const fz_text_span &span, const fz_text_item &item, fz_matrix ctm, fz_rect area)
{
    fz_matrix trm = span.trm;
    trm.e = item.x;
    trm.f = item.y;
    const fz_rect outline = outlineReach(ctx, span.font, item.gid, fz_concat(trm, ctm), kMarginPx);
    return !fz_is_empty_rect(fz_intersect_rect(outline, area));
}

// Whether the text lies well within area: its glyphs' origins, and about each as far
// as its font's bounds reach. Most lines of a page lie within one band: their glyphs
// go on whole, none of them bounded alone. Passing on a glyph that does not reach
// into area changes no pixel of it, so a font's bounds declared too small do no harm.
bool wellWithin(fz_context *ctx, const fz_text &text, fz_matrix ctm, fz_rect area)
{
    for (const fz_text_span *span = text.head; span; span = span->next) {
        if (span->len <= 0)
            continue;
        const fz_rect font = fz_font_bbox(ctx, span->font);
        if (fz_is_empty_rect(font) || fz_is_infinite_rect(font))
            return false;
        float x0 = span->items[0].x, y0 = span->items[0].y, x1 = x0, y1 = y0;
        for (int i = 1; i < span->len; ++i) {
            x0 = std::min(x0, span->items[i].x);
            x1 = std::max(x1, span->items[i].x);
            y0 = std::min(y0, span->items[i].y);
            y1 = std::max(y1, span->items[i].y);
        }
        fz_matrix m = fz_concat(span->trm, ctm);
        m.e = m.f = 0;
        const fz_rect origins = fz_transform_rect(fz_make_rect(x0, y0, x1, y1), ctm);
        const fz_rect reach = fz_expand_rect(fz_transform_rect(font, m), 1.0f + kMarginPx);
        if (origins.x0 + reach.x0 < area.x0 || origins.x1 + reach.x1 > area.x1 || origins.y0 + reach.y0 < area.y0 ||
            origins.y1 + reach.y1 > area.y1)
            return false;
    }
    return true;
}

// Called inside fz_fill_text's own try: a failure here passes to it like the
// device's own.
void thinnedFillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
                     const float *color, float alpha, fz_color_params params)
{
    const Thinned t = tThinned;
    // Outside a band only glyphs too large for the cache are tested: a text without
    // any goes on as it is, unlooked at.
    bool test = t.record != 0;
    for (const fz_text_span *span = text->head; span && !test; span = span->next)
        test = bigOutlineSpan(ctx, *span, ctm);
    if (dev != t.dev || !test || (t.record && wellWithin(ctx, *text, ctm, t.area))) {
        t.fill(ctx, dev, text, ctm, cs, color, alpha, params);
        return;
    }
    // Which glyphs stay, worked out once: most texts keep all or none of theirs, and
    // are passed on as they are or not at all.
    thread_local std::vector<unsigned char> keep;
    bool all = true, any = false;
    try {
        if (const GlyphReach *reach = t.record ? reachOf(ctx, t.record, text, ctm) : nullptr) {
            const size_t kept = reach->within(t.area, keep);
            all = kept == reach->glyphs();
            any = kept > 0;
        } else if (!t.record) {
            keep.clear();
            for (const fz_text_span *span = text->head; span; span = span->next) {
                const bool big = bigOutlineSpan(ctx, *span, ctm);
                for (int i = 0; i < span->len; ++i) {
                    const bool k = !big || span->items[i].gid < 0 || reaches(ctx, *span, span->items[i], ctm, t.area);
                    keep.push_back(k);
                    all = all && k;
                    any = any || k;
                }
            }
        }
    } catch (const std::bad_alloc &) {
        all = true;  // no memory to thin it: drawn whole, as without thinning
    }
    if (all) {
        t.fill(ctx, dev, text, ctm, cs, color, alpha, params);
        return;
    }
    if (!any)
        return;
    fz_text *thinned = fz_new_text(ctx);
    fz_try(ctx)
    {
        size_t at = 0;
        for (const fz_text_span *span = text->head; span; span = span->next) {
            for (int i = 0; i < span->len; ++i) {
                if (!keep[at++])
                    continue;
                const fz_text_item &item = span->items[i];
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                fz_show_glyph(ctx, thinned, span->font, trm, item.gid, item.ucs, int(span->wmode),
                              int(span->bidi_level), fz_bidi_direction(span->markup_dir),
                              fz_text_language(span->language));
            }
        }
        t.fill(ctx, dev, thinned, ctm, cs, color, alpha, params);
    }
    fz_always(ctx) { fz_drop_text(ctx, thinned); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

void forgetGlyphsOf(uint64_t bandOfRecord) noexcept
{
    for (RecordReach &reach : tReach)
        if (reach.record == bandOfRecord && bandOfRecord != 0 && reach.glyphs > kKeptGlyphs)
            reach = RecordReach{};  // its table's memory too, which clear() keeps
}

void fillOnlyGlyphsWithin(fz_device *dev, fz_rect area, uint64_t bandOfRecord)
{
    if (dev->fill_text != thinnedFillText)
        tThinned.fill = dev->fill_text;
    tThinned.dev = dev;
    tThinned.area = area;
    tThinned.record = bandOfRecord;
    dev->fill_text = thinnedFillText;
}

}  // namespace pdflib::detail
