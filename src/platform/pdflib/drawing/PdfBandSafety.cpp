#include "platform/pdflib/drawing/PdfBandSafety.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace pdflib::detail {

namespace {

// Glyphs up to this many pixels come from the glyph cache; larger ones are filled as
// paths. The cache takes them to 256 pixels: half that leaves room for any rounding.
constexpr float kLargestCachedGlyph = 128.0f;

// Where the glyphs of one font met so far reach, in its glyph space (an em a unit):
// each glyph's bounds looked up once a record, all of them together.
struct FontReach {
    fz_font *font = nullptr;
    std::vector<bool> seen;
    fz_rect glyphs = fz_empty_rect;
};

// Made by the library's allocator (zeroed); the vectors are the caller's.
struct Spy {
    fz_device super;
    bool alike;
    std::vector<fz_rect> *inked;  // null: only whether the record comes out alike
    std::vector<FontReach> *fonts;
    std::vector<fz_rect> *clips;  // the clips' bounds within those around them, the innermost last
    DrawnCalls *calls;            // null: the calls are not kept
};

bool axisAligned(fz_matrix m) { return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0); }

// Every edge of the path runs along x or y in its own space.
struct Edges {
    bool fill = true;  // a fill closes an open subpath with an edge back to its start; a stroke does not
    bool ok = true;
    bool open = false;
    float startX = 0, startY = 0, x = 0, y = 0;

    void endSubpath()
    {
        if (fill)
            closeSubpath();
        open = false;
    }
    void closeSubpath()
    {
        if (open && startX != x && startY != y)
            ok = false;
        open = false;
        x = startX;
        y = startY;
    }
};

void moveTo(fz_context *, void *arg, float x, float y)
{
    Edges &e = *static_cast<Edges *>(arg);
    e.endSubpath();
    e.startX = e.x = x;
    e.startY = e.y = y;
    e.open = true;
}

void lineTo(fz_context *, void *arg, float x, float y)
{
    Edges &e = *static_cast<Edges *>(arg);
    if (e.x != x && e.y != y)
        e.ok = false;
    e.x = x;
    e.y = y;
    e.open = true;
}

void curveTo(fz_context *, void *arg, float, float, float, float, float, float)
{
    static_cast<Edges *>(arg)->ok = false;
}

void closePath(fz_context *, void *arg) { static_cast<Edges *>(arg)->closeSubpath(); }

void rectTo(fz_context *, void *arg, float x0, float y0, float, float)
{
    Edges &e = *static_cast<Edges *>(arg);
    e.endSubpath();
    e.startX = e.x = x0;
    e.startY = e.y = y0;
    e.open = false;
}

bool gridPath(fz_context *ctx, const fz_path *path, fz_matrix ctm, bool fill = true)
{
    if (!axisAligned(ctm))
        return false;
    fz_path_walker walker{};
    walker.moveto = moveTo;
    walker.lineto = lineTo;
    walker.curveto = curveTo;
    walker.closepath = closePath;
    walker.rectto = rectTo;
    Edges edges;
    edges.fill = fill;
    fz_walk_path(ctx, path, &walker, &edges);
    edges.endSubpath();
    return edges.ok;
}

bool cachedText(fz_context *ctx, const fz_text *text, fz_matrix ctm)
{
    for (const fz_text_span *span = text->head; span; span = span->next) {
        if (fz_font_t3_procs(ctx, span->font))
            return false;
        fz_matrix trm = span->trm;
        trm.e = trm.f = 0;
        if (!(fz_matrix_expansion(fz_concat(trm, ctm)) < kLargestCachedGlyph))
            return false;
    }
    return true;
}

Spy &spy(fz_device *dev) { return *reinterpret_cast<Spy *>(dev); }

// Gids beyond this are bounded by nothing kept (the whole region is taken as drawn on).
constexpr int kMostGlyphs = 1 << 16;

FontReach &reachOf(std::vector<FontReach> &fonts, fz_font *font)
{
    for (FontReach &f : fonts)
        if (f.font == font)
            return f;
    fonts.push_back(FontReach{font, {}, fz_empty_rect});
    return fonts.back();
}

// The text's glyphs bounded together: the box of their origins, widened by the box of
// every glyph of the font met so far placed at an origin. Each glyph of the text lies
// within it, at no more than a lookup a glyph; the library's own bounds of a text are
// then widened as it widens them (its glyph cache places glyphs to a fraction of a pixel).
fz_rect textReach(fz_context *ctx, std::vector<FontReach> &fonts, const fz_text *text, fz_matrix ctm)
{
    fz_rect all = fz_empty_rect;
    for (const fz_text_span *span = text->head; span; span = span->next) {
        FontReach *font = nullptr;
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            if (item.gid < 0)
                continue;
            if (item.gid >= kMostGlyphs)
                return fz_infinite_rect;
            if (!font)
                font = &reachOf(fonts, span->font);
            if (size_t(item.gid) >= font->seen.size())
                font->seen.resize(size_t(item.gid) + 1);
            if (!font->seen[size_t(item.gid)]) {
                font->seen[size_t(item.gid)] = true;
                font->glyphs = fz_union_rect(font->glyphs, fz_bound_glyph(ctx, span->font, item.gid, fz_identity));
            }
            if (!any) {
                x0 = x1 = item.x;
                y0 = y1 = item.y;
                any = true;
            }
            x0 = std::min(x0, item.x);
            x1 = std::max(x1, item.x);
            y0 = std::min(y0, item.y);
            y1 = std::max(y1, item.y);
        }
        if (!any || fz_is_empty_rect(font->glyphs))
            continue;  // no glyph with an outline
        if (fz_is_infinite_rect(font->glyphs))
            return fz_infinite_rect;
        fz_matrix m = fz_concat(span->trm, ctm);
        m.e = m.f = 0;
        const fz_rect origins = fz_transform_rect(fz_make_rect(x0, y0, x1, y1), ctm);
        const fz_rect reach = fz_transform_rect(font->glyphs, m);
        all = fz_union_rect(all, fz_make_rect(origins.x0 + reach.x0, origins.y0 + reach.y0, origins.x1 + reach.x1,
                                              origins.y1 + reach.y1));
    }
    return fz_is_empty_rect(all) ? all : fz_expand_rect(all, 1);
}

// Called from the library's C code: no exception may leave it (without memory for the
// bounds, the record is taken as not alike, and the page is drawn whole). The bounds
// kept, within the clips; empty for none.
template <typename Bound>
fz_rect ink(Spy &s, Bound bound) noexcept
{
    if (!s.alike || !s.inked)
        return fz_empty_rect;
    try {
        fz_rect r = bound();
        if (!s.clips->empty())
            r = fz_intersect_rect(r, s.clips->back());
        if (fz_is_empty_rect(r))
            return fz_empty_rect;
        s.inked->push_back(r);
        return r;
    } catch (const std::bad_alloc &) {
        s.alike = false;
        return fz_empty_rect;
    }
}

// The calls kept while the record may still come out alike.
DrawnCalls *callsOf(Spy &s) { return s.alike ? s.calls : nullptr; }

void fillPath(fz_context *ctx, fz_device *dev, const fz_path *path, int evenOdd, fz_matrix ctm, fz_colorspace *cs,
              const float *color, float alpha, fz_color_params params)
{
    if (spy(dev).alike && !gridPath(ctx, path, ctm))
        spy(dev).alike = false;
    const fz_rect r = ink(spy(dev), [&] { return fz_bound_path(ctx, path, nullptr, ctm); });
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->fillPath(ctx, path, evenOdd, ctm, cs, color, alpha, params, r);
}

void clipPath(fz_context *ctx, fz_device *dev, const fz_path *path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    Spy &s = spy(dev);
    if (s.alike && !gridPath(ctx, path, ctm))
        s.alike = false;
    if (DrawnCalls *calls = callsOf(s))
        calls->clipPath(ctx, path, evenOdd, ctm, scissor);
    if (!s.alike || !s.inked)
        return;
    try {
        const fz_rect r = fz_bound_path(ctx, path, nullptr, ctm);
        s.clips->push_back(s.clips->empty() ? r : fz_intersect_rect(r, s.clips->back()));
    } catch (const std::bad_alloc &) {
        s.alike = false;
    }
}

// Other clips leave the record not alike: only the paths' are kept.
void popClip(fz_context *, fz_device *dev)
{
    Spy &s = spy(dev);
    if (DrawnCalls *calls = callsOf(s))
        calls->popClip();
    if (s.alike && s.inked && !s.clips->empty())
        s.clips->pop_back();
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
              const float *color, float alpha, fz_color_params params)
{
    if (spy(dev).alike && !cachedText(ctx, text, ctm))
        spy(dev).alike = false;
    const fz_rect r = ink(spy(dev), [&] { return textReach(ctx, *spy(dev).fonts, text, ctm); });
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->fillText(ctx, text, ctm, cs, color, alpha, params, r);
}

// A stroke of horizontal and vertical lines with butt or square ends and mitred
// right-angle corners is an outline of horizontal and vertical edges (the rules of
// tables and fraction bars); round ends and corners are curves, bevels slanted.
bool gridStroke(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm)
{
    const auto squareEnd = [](fz_linecap cap) { return cap == FZ_LINECAP_BUTT || cap == FZ_LINECAP_SQUARE; };
    constexpr float kRightAngleMiter = 1.4143f;  // a mitre limit below sqrt(2) bevels right angles
    return stroke && stroke->dash_len == 0 && squareEnd(stroke->start_cap) && squareEnd(stroke->end_cap) &&
           stroke->linejoin == FZ_LINEJOIN_MITER && stroke->miterlimit >= kRightAngleMiter &&
           gridPath(ctx, path, ctm, false);
}

void strokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm,
                fz_colorspace *cs, const float *color, float alpha, fz_color_params params)
{
    if (spy(dev).alike && !gridStroke(ctx, path, stroke, ctm))
        spy(dev).alike = false;
    const fz_rect r = ink(spy(dev), [&] { return fz_bound_path(ctx, path, stroke, ctm); });
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->strokePath(ctx, path, stroke, ctm, cs, color, alpha, params, r);
}

// A group blending normally leaves every pixel its content does not reach as it was;
// others (and a knockout group) are taken to change their whole area.
void beginGroup(fz_context *ctx, fz_device *dev, fz_rect area, fz_colorspace *cs, int isolated, int knockout,
                int blendmode, float alpha)
{
    if (knockout || blendmode != FZ_BLEND_NORMAL)
        ink(spy(dev), [&] { return area; });
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->beginGroup(ctx, area, cs, isolated, knockout, blendmode, alpha);
}
void endGroup(fz_context *, fz_device *dev)
{
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->endGroup();
}
void renderFlags(fz_context *, fz_device *dev, int set, int clear)
{
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->renderFlags(set, clear);
}
void defaultColorspaces(fz_context *ctx, fz_device *dev, fz_default_colorspaces *spaces)
{
    if (DrawnCalls *calls = callsOf(spy(dev)))
        calls->defaultColorspaces(ctx, spaces);
}
void clipStrokePath(fz_context *, fz_device *dev, const fz_path *, const fz_stroke_state *, fz_matrix, fz_rect)
{
    spy(dev).alike = false;
}
void strokeText(fz_context *, fz_device *dev, const fz_text *, const fz_stroke_state *, fz_matrix, fz_colorspace *,
                const float *, float, fz_color_params)
{
    spy(dev).alike = false;
}
void clipText(fz_context *, fz_device *dev, const fz_text *, fz_matrix, fz_rect) { spy(dev).alike = false; }
void clipStrokeText(fz_context *, fz_device *dev, const fz_text *, const fz_stroke_state *, fz_matrix, fz_rect)
{
    spy(dev).alike = false;
}
void fillShade(fz_context *, fz_device *dev, fz_shade *, fz_matrix, float, fz_color_params)
{
    spy(dev).alike = false;
}
void fillImage(fz_context *, fz_device *dev, fz_image *, fz_matrix, float, fz_color_params)
{
    spy(dev).alike = false;
}
void fillImageMask(fz_context *, fz_device *dev, fz_image *, fz_matrix, fz_colorspace *, const float *, float,
                   fz_color_params)
{
    spy(dev).alike = false;
}
void clipImageMask(fz_context *, fz_device *dev, fz_image *, fz_matrix, fz_rect) { spy(dev).alike = false; }
void beginMask(fz_context *, fz_device *dev, fz_rect, int, fz_colorspace *, const float *, fz_color_params)
{
    spy(dev).alike = false;
}
int beginTile(fz_context *, fz_device *dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    spy(dev).alike = false;
    return 0;
}

}  // namespace

bool drawsAlikeInBands(fz_context *ctx, fz_display_list *list, fz_matrix ctm, std::vector<fz_rect> *inked,
                       DrawnCalls *calls)
{
    std::vector<FontReach> fonts;
    std::vector<fz_rect> clips;
    Spy *dev = reinterpret_cast<Spy *>(fz_new_device_of_size(ctx, sizeof(Spy)));
    dev->alike = true;
    dev->inked = inked;
    dev->fonts = &fonts;
    dev->clips = &clips;
    dev->calls = inked ? calls : nullptr;
    dev->super.pop_clip = popClip;
    dev->super.begin_group = beginGroup;
    dev->super.end_group = endGroup;
    dev->super.render_flags = renderFlags;
    dev->super.set_default_colorspaces = defaultColorspaces;
    dev->super.fill_path = fillPath;
    dev->super.stroke_path = strokePath;
    dev->super.clip_path = clipPath;
    dev->super.clip_stroke_path = clipStrokePath;
    dev->super.fill_text = fillText;
    dev->super.stroke_text = strokeText;
    dev->super.clip_text = clipText;
    dev->super.clip_stroke_text = clipStrokeText;
    dev->super.fill_shade = fillShade;
    dev->super.fill_image = fillImage;
    dev->super.fill_image_mask = fillImageMask;
    dev->super.clip_image_mask = clipImageMask;
    dev->super.begin_mask = beginMask;
    dev->super.begin_tile = beginTile;
    bool alike = false;
    fz_try(ctx)
    {
        fz_run_display_list(ctx, list, &dev->super, ctm, fz_infinite_rect, nullptr);
        fz_close_device(ctx, &dev->super);
        alike = dev->alike;
    }
    fz_always(ctx) { fz_drop_device(ctx, &dev->super); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return alike;
}

}  // namespace pdflib::detail
