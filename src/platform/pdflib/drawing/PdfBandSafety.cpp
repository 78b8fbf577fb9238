#include "platform/pdflib/drawing/PdfBandSafety.h"

#include <cmath>

namespace pdflib::detail {

namespace {

// Glyphs up to this many pixels come from the glyph cache; larger ones are filled as
// paths. The cache takes them to 256 pixels: half that leaves room for any rounding.
constexpr float kLargestCachedGlyph = 128.0f;

struct Spy {
    fz_device super;
    bool alike;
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

void fillPath(fz_context *ctx, fz_device *dev, const fz_path *path, int, fz_matrix ctm, fz_colorspace *,
              const float *, float, fz_color_params)
{
    if (spy(dev).alike && !gridPath(ctx, path, ctm))
        spy(dev).alike = false;
}

void clipPath(fz_context *ctx, fz_device *dev, const fz_path *path, int, fz_matrix ctm, fz_rect)
{
    if (spy(dev).alike && !gridPath(ctx, path, ctm))
        spy(dev).alike = false;
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *, const float *,
              float, fz_color_params)
{
    if (spy(dev).alike && !cachedText(ctx, text, ctm))
        spy(dev).alike = false;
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
                fz_colorspace *, const float *, float, fz_color_params)
{
    if (spy(dev).alike && !gridStroke(ctx, path, stroke, ctm))
        spy(dev).alike = false;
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

bool drawsAlikeInBands(fz_context *ctx, fz_display_list *list, fz_matrix ctm)
{
    Spy *dev = reinterpret_cast<Spy *>(fz_new_device_of_size(ctx, sizeof(Spy)));
    dev->alike = true;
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
