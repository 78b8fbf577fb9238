#include "platform/pdflib/drawing/PdfGlyphCull.h"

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

// The bounds of each span's glyphs together, in glyph space, for the texts of a
// record: a record passes the same texts to every band, so they are worked out once,
// and a glyph is then tested by where it is placed alone.
struct SpanBounds {
    uint64_t record = 0;
    std::unordered_map<const fz_text *, std::vector<fz_rect>> texts;
};
// A pair's two records are drawn a band of each in turn.
thread_local SpanBounds tSpanBounds[2];
thread_local int tLastSlot = 0;

// The glyph-space bounds of the glyphs of a span together; infinite where any
// glyph's cannot be had.
fz_rect glyphBoundsOf(fz_context *ctx, const fz_text_span &span, std::vector<unsigned char> &seen)
{
    fz_rect all = fz_empty_rect;
    fz_var(all);
    fz_try(ctx)
    {
        // A span shows a few glyphs many times: each is bounded once.
        for (int i = 0; i < span.len && !fz_is_infinite_rect(all); ++i) {
            const int gid = span.items[i].gid;
            if (gid < 0 || (size_t(gid) < seen.size() && seen[size_t(gid)]))
                continue;
            if (size_t(gid) < seen.size())
                seen[size_t(gid)] = 1;
            const fz_rect r = fz_bound_glyph(ctx, span.font, gid, fz_identity);
            all = fz_is_infinite_rect(r) ? fz_infinite_rect : fz_union_rect(all, r);
        }
    }
    fz_catch(ctx) { all = fz_infinite_rect; }
    for (int i = 0; i < span.len; ++i)
        if (const int gid = span.items[i].gid; gid >= 0 && size_t(gid) < seen.size())
            seen[size_t(gid)] = 0;
    return all;
}

// Called from the library's C code: no exception may leave it (without memory for
// the bounds, the text keeps all its glyphs).
const std::vector<fz_rect> *spanBoundsOf(fz_context *ctx, uint64_t record, const fz_text *text) noexcept
try {
    int slot = tSpanBounds[0].record == record ? 0 : tSpanBounds[1].record == record ? 1 : -1;
    if (slot < 0) {
        slot = 1 - tLastSlot;  // the one used less lately
        tSpanBounds[slot].record = record;
        tSpanBounds[slot].texts.clear();
    }
    tLastSlot = slot;
    auto &texts = tSpanBounds[slot].texts;
    if (const auto found = texts.find(text); found != texts.end())
        return &found->second;
    constexpr size_t kGlyphIds = 65536;  // of a CID font: all there are
    thread_local std::vector<unsigned char> seen(kGlyphIds, 0);
    std::vector<fz_rect> spans;
    for (const fz_text_span *span = text->head; span; span = span->next)
        spans.push_back(glyphBoundsOf(ctx, *span, seen));
    return &texts.emplace(text, std::move(spans)).first->second;
} catch (const std::bad_alloc &) {
    return nullptr;
}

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

enum class Test { None, Outline, Bounds };

// How a span's glyphs are tested. Type 3 glyphs are drawn from their own content,
// whose bounds may be declared wrong: they are all kept.
Test testOf(fz_context *ctx, const Thinned &t, const fz_text_span &span, fz_matrix ctm, fz_rect glyphs)
{
    if (bigOutlineSpan(ctx, span, ctm))
        return Test::Outline;
    if (!t.record || !fz_font_ft_face(ctx, span.font) || fz_is_empty_rect(glyphs) || fz_is_infinite_rect(glyphs))
        return Test::None;
    return Test::Bounds;
}

// Where any glyph of the span lies about its place on the device: the glyphs'
// bounds together, as the library's display list tests a text against the area
// drawn (widened by a pixel for the cache's rounding of positions), and the margin
// for antialiasing and rounding more.
fz_rect reachAboutOrigin(const fz_text_span &span, fz_matrix ctm, fz_rect glyphs)
{
    fz_matrix m = fz_concat(span.trm, ctm);
    m.e = m.f = 0;
    return fz_expand_rect(fz_transform_rect(glyphs, m), 1.0f + kMarginPx);
}

bool kept(fz_context *ctx, const Thinned &t, const fz_text_span &span, Test test, fz_rect reach,
          const fz_text_item &item, fz_matrix ctm)
{
    if (test == Test::None || item.gid < 0)
        return true;
    if (test == Test::Bounds) {
        // The glyph's origin on the device (fz_transform_point, written out: it is
        // asked for every glyph of every band).
        const float x = item.x * ctm.a + item.y * ctm.c + ctm.e, y = item.x * ctm.b + item.y * ctm.d + ctm.f;
        return x + reach.x0 < t.area.x1 && x + reach.x1 > t.area.x0 && y + reach.y0 < t.area.y1 &&
               y + reach.y1 > t.area.y0;
    }
    fz_matrix trm = span.trm;
    trm.e = item.x;
    trm.f = item.y;
    return reaches(ctx, span.font, item.gid, fz_concat(trm, ctm), t.area);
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
    if (dev != t.dev || !test) {
        t.fill(ctx, dev, text, ctm, cs, color, alpha, params);
        return;
    }
    // Which glyphs stay, worked out once: most texts keep all or none of theirs, and
    // are passed on as they are or not at all.
    thread_local std::vector<unsigned char> keep;
    bool all = true, any = false;
    try {
        keep.clear();
        const std::vector<fz_rect> *bounds = t.record ? spanBoundsOf(ctx, t.record, text) : nullptr;
        size_t index = 0;
        for (const fz_text_span *span = text->head; span; span = span->next, ++index) {
            const fz_rect glyphs = bounds && index < bounds->size() ? (*bounds)[index] : fz_empty_rect;
            const Test test = testOf(ctx, t, *span, ctm, glyphs);
            const fz_rect reach = test == Test::Bounds ? reachAboutOrigin(*span, ctm, glyphs) : fz_empty_rect;
            for (int i = 0; i < span->len; ++i) {
                const bool k = kept(ctx, t, *span, test, reach, span->items[i], ctm);
                keep.push_back(k);
                all = all && k;
                any = any || k;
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
