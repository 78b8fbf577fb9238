/*
 * Turns each device call into bytes in one shared buffer, then compares two such records over a
 * band of rows. An entry point opens a Writer, which appends a tag and the call's arguments to
 * mBytes, and hands it to keep(), which notes the byte range and the rows reached. Fills, strokes
 * and texts carry their own rows, while clips, groups and device settings count in every band. The
 * order of calls is part of what is compared. One call that cannot be kept gives up the whole
 * record, and alikeInRows() then answers false for it.
 */
#include "platform/pdflib/drawing/PdfDrawnCalls.h"

#include "platform/pdflib/routes/PdfSharedGlyphsRouted.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace pdflib::detail {

namespace {

// Calls and path segments share one numbering. It starts at 1 so that no segment tag can be
// mistaken for the 0 byte that ends a path.
enum Tag : unsigned char {
    kFill = 1,
    kStroke,
    kText,
    kClip,
    kPopClip,
    kGroup,
    kEndGroup,
    kFlags,
    kDefaults,
    // path segments
    kMove,
    kLine,
    kCurve,
    kQuad,
    kCurveV,
    kCurveY,
    kRect,
    kClose,
};

}  // namespace

// Appends one call's bytes; the call is kept by keep().
class DrawnCalls::Writer {
public:
    // mFrom is taken before the tag goes in, so the call's range includes its tag. The range runs
    // to the buffer's end when keep() is called, so only one Writer may be open on a record at a
    // time.
    Writer(DrawnCalls &calls, unsigned char tag) noexcept : mCalls(calls), mFrom(calls.mBytes.size())
    {
        byte(tag);
    }
    void bytes(const void *p, size_t n) noexcept
    {
        // After a first failure the rest of the call is skipped. The half-written bytes stay only
        // until keep() sees ok and clears the buffer.
        if (!ok || !mCalls.mWhole)
            return;
        if (mCalls.mBytes.size() + n > kMostBytes) {
            ok = false;
            return;
        }
        // The walk callbacks reach this from the library's C code, so running out of memory is
        // noted in ok and not thrown.
        try {
            const auto *b = static_cast<const unsigned char *>(p);
            mCalls.mBytes.insert(mCalls.mBytes.end(), b, b + n);
        } catch (const std::bad_alloc &) {
            ok = false;
        }
    }
    void byte(unsigned char v) noexcept { bytes(&v, 1); }
    void integer(int32_t v) noexcept { bytes(&v, sizeof v); }
    // Numbers are compared later by their bits: 0.0 and -0.0 count as different, which at worst
    // has a band drawn needlessly.
    void number(float v) noexcept { bytes(&v, sizeof v); }
    void matrix(fz_matrix m) noexcept
    {
        const float v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
        bytes(v, sizeof v);
    }
    void rect(fz_rect r) noexcept
    {
        const float v[4] = {r.x0, r.y0, r.x1, r.y1};
        bytes(v, sizeof v);
    }
    // The library's own colour spaces by which they are; any other is never alike
    // (its conversion may hang on the document: a function, a profile).
    void colorspace(fz_context *ctx, fz_colorspace *cs) noexcept
    {
        if (!cs) {
            byte(0);
            return;
        }
        // Compared by pointer. The byte written is the place in this list plus one, so gray gives
        // 1 and CMYK 4, with 0 left for no colour space.
        fz_colorspace *const own[] = {fz_device_gray(ctx), fz_device_rgb(ctx), fz_device_bgr(ctx),
                                      fz_device_cmyk(ctx), fz_device_lab(ctx)};
        for (size_t i = 0; i < sizeof own / sizeof own[0]; ++i)
            if (cs == own[i]) {
                byte(static_cast<unsigned char>(i + 1));
                return;
            }
        alike = false;
    }
    void color(fz_context *ctx, fz_colorspace *cs, const float *color, float alpha, fz_color_params params) noexcept
    {
        colorspace(ctx, cs);
        if (cs && color)
            bytes(color, sizeof(float) * size_t(fz_colorspace_n(ctx, cs)));
        number(alpha);
        const unsigned char p[4] = {params.ri, params.bp, params.op, params.opm};
        bytes(p, sizeof p);
    }
    void path(fz_context *ctx, const fz_path *path) noexcept;
    void font(fz_context *ctx, fz_font *font) noexcept
    {
        FontFaceKey key;
        if (fontFaceKey(ctx, font, key))
            bytes(key.data(), key.size());
        else
            alike = false;
    }

    bool ok = true;      // false: the record is past its bytes or out of memory
    // Unlike ok, which costs the whole record, this costs only the bands the call reaches.
    bool alike = true;   // false: the call is never the same as another
    DrawnCalls &mCalls;
    const size_t mFrom;
};

namespace {

// One segment: its tag and its points.
template <size_t N>
void segment(void *arg, Tag tag, const float (&points)[N])
{
    // `arg` is the Writer that path() gave to fz_walk_path. N comes from the braces at the call: a
    // line is 1 tag byte and 2 floats, 9 bytes in all, a full curve 25.
    auto &w = *static_cast<DrawnCalls::Writer *>(arg);
    w.byte(tag);
    w.bytes(points, sizeof points);
}
void walkMove(fz_context *, void *arg, float x, float y) { segment(arg, kMove, {x, y}); }
void walkLine(fz_context *, void *arg, float x, float y) { segment(arg, kLine, {x, y}); }
void walkCurve(fz_context *, void *arg, float x1, float y1, float x2, float y2, float x3, float y3)
{
    segment(arg, kCurve, {x1, y1, x2, y2, x3, y3});
}
void walkQuad(fz_context *, void *arg, float x1, float y1, float x2, float y2)
{
    segment(arg, kQuad, {x1, y1, x2, y2});
}
void walkCurveV(fz_context *, void *arg, float x2, float y2, float x3, float y3)
{
    segment(arg, kCurveV, {x2, y2, x3, y3});
}
void walkCurveY(fz_context *, void *arg, float x1, float y1, float x3, float y3)
{
    segment(arg, kCurveY, {x1, y1, x3, y3});
}
void walkRect(fz_context *, void *arg, float x1, float y1, float x2, float y2)
{
    segment(arg, kRect, {x1, y1, x2, y2});
}
void walkClose(fz_context *, void *arg) { static_cast<DrawnCalls::Writer *>(arg)->byte(kClose); }

}  // namespace

// Every segment as the path holds it: the device flattens a rectangle or a quadratic
// curve by calls of their own, so a path is kept as the device walks it.
void DrawnCalls::Writer::path(fz_context *ctx, const fz_path *p) noexcept
{
    fz_path_walker walker{};
    walker.moveto = walkMove;
    walker.lineto = walkLine;
    walker.curveto = walkCurve;
    walker.closepath = walkClose;
    // These four callbacks are optional to the library: left null, it would pass a rectangle on as
    // a move, lines and a close, and the record could no longer tell the two apart.
    walker.quadto = walkQuad;
    walker.curvetov = walkCurveV;
    walker.curvetoy = walkCurveY;
    walker.rectto = walkRect;
    // Walking a path allocates nothing; a failure inside would be the library's own.
    fz_try(ctx) { fz_walk_path(ctx, p, &walker, this); }
    fz_catch(ctx) { alike = false; }
    byte(0);  // the path's end
}

void DrawnCalls::keep(Writer &w, fz_rect reach) noexcept
{
    if (!mWhole)
        return;
    if (w.ok) {
        constexpr float kAll = std::numeric_limits<float>::infinity();
        // The library's infinite rectangle has huge but finite edges, so isfinite() alone would
        // miss it. A reach without bounds is kept with infinite rows and so counts in every band.
        const bool bounded = std::isfinite(reach.y0) && std::isfinite(reach.y1) && !fz_is_infinite_rect(reach);
        try {
            mCalls.push_back(Call{bounded ? reach.y0 : -kAll, bounded ? reach.y1 : kAll, uint32_t(w.mFrom),
                                  uint32_t(mBytes.size()), w.alike});
            return;
        } catch (const std::bad_alloc &) {
        }
    }
    // Past the bytes kept, or out of memory: no band of this record is known.
    mWhole = false;
    // With mWhole false, bytes() and keep() return early, so the buffers stay empty for the rest
    // of the page.
    mCalls.clear();
    mCalls.shrink_to_fit();
    mBytes.clear();
    mBytes.shrink_to_fit();
}

namespace {
constexpr float kAll = std::numeric_limits<float>::infinity();
const fz_rect kAround = fz_make_rect(-kAll, -kAll, kAll, kAll);
}  // namespace

void DrawnCalls::fillPath(fz_context *ctx, const fz_path *path, int evenOdd, fz_matrix ctm, fz_colorspace *cs,
                          const float *color, float alpha, fz_color_params params, fz_rect reach) noexcept
{
    // Tested before the Writer exists, since its constructor already appends the tag.
    if (fz_is_empty_rect(reach))
        return;
    Writer w(*this, kFill);
    w.path(ctx, path);
    w.integer(evenOdd);
    w.matrix(ctm);
    w.color(ctx, cs, color, alpha, params);
    keep(w, reach);
}

void DrawnCalls::strokePath(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm,
                            fz_colorspace *cs, const float *color, float alpha, fz_color_params params,
                            fz_rect reach) noexcept
{
    if (fz_is_empty_rect(reach))
        return;
    Writer w(*this, kStroke);
    w.path(ctx, path);
    if (stroke) {
        w.integer(stroke->start_cap);
        w.integer(stroke->dash_cap);
        w.integer(stroke->end_cap);
        w.integer(stroke->linejoin);
        w.number(stroke->linewidth);
        w.number(stroke->miterlimit);
        w.number(stroke->dash_phase);
        w.integer(stroke->dash_len);
        if (stroke->dash_len > 0)
            w.bytes(stroke->dash_list, sizeof(float) * size_t(stroke->dash_len));
    } else {
        // Stands for no stroke state, so that it differs from a state whose first cap is 0.
        w.integer(-1);
    }
    w.matrix(ctm);
    w.color(ctx, cs, color, alpha, params);
    keep(w, reach);
}

void DrawnCalls::fillText(fz_context *ctx, const fz_text *text, fz_matrix ctm, fz_colorspace *cs, const float *color,
                          float alpha, fz_color_params params, fz_rect reach) noexcept
{
    if (fz_is_empty_rect(reach))
        return;
    Writer w(*this, kText);
    w.matrix(ctm);
    w.color(ctx, cs, color, alpha, params);
    // Each span's length goes ahead of its glyphs, so the bytes show where one span ends and the
    // next begins.
    for (const fz_text_span *span = text->head; span; span = span->next) {
        w.font(ctx, span->font);
        w.matrix(span->trm);
        w.integer(int32_t(span->wmode));
        w.integer(span->len);
        // The glyphs and their places: what each character is (ucs) draws nothing.
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            const float at[2] = {item.x, item.y};
            w.bytes(at, sizeof at);
            w.integer(item.gid);
        }
    }
    keep(w, reach);
}

void DrawnCalls::clipPath(fz_context *ctx, const fz_path *path, int evenOdd, fz_matrix ctm, fz_rect scissor) noexcept
{
    // Kept even when the scissor is empty: the popClip() to come needs its partner in the record.
    Writer w(*this, kClip);
    w.path(ctx, path);
    w.integer(evenOdd);
    w.matrix(ctm);
    w.rect(scissor);
    keep(w, kAround);
}

void DrawnCalls::popClip() noexcept
{
    Writer w(*this, kPopClip);
    keep(w, kAround);
}

void DrawnCalls::beginGroup(fz_context *ctx, fz_rect area, fz_colorspace *cs, int isolated, int knockout,
                            int blendmode, float alpha) noexcept
{
    Writer w(*this, kGroup);
    // In a knockout group each object first takes back the group's backdrop over all
    // the group's pixels it is drawn on, wherever it draws itself: an object outside a
    // band may then change it. Bands of such a record are always drawn.
    if (knockout)
        w.alike = false;
    w.rect(area);
    w.colorspace(ctx, cs);
    w.integer(isolated);
    w.integer(knockout);
    w.integer(blendmode);
    w.number(alpha);
    keep(w, kAround);
}

void DrawnCalls::endGroup() noexcept
{
    Writer w(*this, kEndGroup);
    keep(w, kAround);
}

void DrawnCalls::renderFlags(int set, int clear) noexcept
{
    Writer w(*this, kFlags);
    w.integer(set);
    w.integer(clear);
    keep(w, kAround);
}

void DrawnCalls::defaultColorspaces(fz_context *ctx, fz_default_colorspaces *spaces) noexcept
{
    Writer w(*this, kDefaults);
    // Without spaces the call is its tag alone. A default space that is not one of the library's
    // own makes this call never alike, and as it counts everywhere, no band of the record is.
    if (spaces) {
        w.colorspace(ctx, fz_default_gray(ctx, spaces));
        w.colorspace(ctx, fz_default_rgb(ctx, spaces));
        w.colorspace(ctx, fz_default_cmyk(ctx, spaces));
        w.colorspace(ctx, fz_default_output_intent(ctx, spaces));
    }
    keep(w, kAround);
}

bool DrawnCalls::alikeInRows(const DrawnCalls &a, const DrawnCalls &b, double y0, double y1, double margin)
{
    if (!a.mWhole || !b.mWhole)
        return false;
    const auto reaches = [&](const Call &c) {
        // The rows are widened outward to whole pixels. For rows 100 to 200 and a margin of 2, a
        // call starting at 201.5 counts (floor of 199.5 is 199, below 200), but one starting at
        // 202.5 does not.
        return std::floor(double(c.y0) - margin) < y1 && std::ceil(double(c.y1) + margin) > y0;
    };
    size_t i = 0, j = 0;
    for (;;) {
        // Each record skips its own calls outside the band, so the two may hold different numbers
        // of calls elsewhere and still match here.
        while (i < a.mCalls.size() && !reaches(a.mCalls[i]))
            ++i;
        while (j < b.mCalls.size() && !reaches(b.mCalls[j]))
            ++j;
        // Both must run out together: a call left over on one side draws in the band without a
        // counterpart.
        if (i == a.mCalls.size() || j == b.mCalls.size())
            return i == a.mCalls.size() && j == b.mCalls.size();
        const Call &ca = a.mCalls[i++], &cb = b.mCalls[j++];
        // Lengths are compared first, so memcmp never reads past the shorter call. Where the bytes
        // lie in each buffer does not matter.
        if (!ca.alike || !cb.alike || ca.to - ca.from != cb.to - cb.from ||
            std::memcmp(a.mBytes.data() + ca.from, b.mBytes.data() + cb.from, ca.to - ca.from) != 0)
            return false;
    }
}

}  // namespace pdflib::detail
