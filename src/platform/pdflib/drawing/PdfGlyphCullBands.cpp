#include "platform/pdflib/drawing/PdfGlyphCullBands.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>

namespace pdflib::detail {

namespace {

// Texts of more glyphs than this, over more lines of their tallest glyph than this,
// are searched by their glyphs' tops: a text of a few lines is quicker looked
// through, and not worth the ordering.
constexpr size_t kSearchedGlyphs = 64;
constexpr float kLinesSearched = 3.0f;

bool meets(const fz_rect &box, const fz_rect &area)
{
    return box.x0 < area.x1 && box.x1 > area.x0 && box.y0 < area.y1 && box.y1 > area.y0;
}

// Where the glyphs of a font reach about their origins on the device, placed by a
// span's matrix without its move, each asked of the library and placed once: the
// lines of a page show a few glyphs of a few fonts many times. Kept for the spans of
// one record, while the record holds its fonts, and for one font and matrix at a time.
class PlacedGlyphs {
public:
    PlacedGlyphs(fz_font *font, fz_matrix m, uint64_t record, float widen)
        : mKey{record, font, m.a, m.b, m.c, m.d, widen, 0}, mSlots(tSlots.data())
    {
        // The thread's own are looked up once here, not for each glyph.
        Key &last = tLast;
        uint32_t &stamp = tStamp;
        if (std::memcmp(&mKey, &last, sizeof mKey) != 0) {
            last = mKey;
            if (++stamp == 0) {  // the stamps went round: none may pass for the new ones
                tSlots.fill(Slot{});
                stamp = 1;
            }
        }
        mStamp = stamp;
    }
    // The glyph's reach about its origin, or infinite where the library cannot bound it.
    fz_rect reachOf(fz_context *ctx, int gid) const
    {
        Slot &slot = mSlots[size_t(gid) % kSlots];
        if (slot.stamp != mStamp || slot.gid != gid) {
            const fz_rect r = fz_bound_glyph(ctx, mKey.font, gid, fz_identity);
            const fz_matrix m = fz_make_matrix(mKey.a, mKey.b, mKey.c, mKey.d, 0, 0);
            // An unbounded glyph, and one bounded by nothing (as the library's
            // bounds come out empty only where it cannot measure the glyph), are kept.
            slot = Slot{mStamp, gid,
                        fz_is_infinite_rect(r) || fz_is_empty_rect(r)
                            ? fz_infinite_rect
                            : fz_expand_rect(fz_transform_rect(r, m), mKey.widen)};
        }
        return slot.reach;
    }

private:
    static constexpr size_t kSlots = 256;
    struct Key {
        uint64_t record = 0;
        fz_font *font = nullptr;
        float a = 0, b = 0, c = 0, d = 0, widen = 0;
        float unused = 0;  // no padding: keys are compared bytewise
    };
    struct Slot {
        uint32_t stamp = 0;
        int gid = -1;
        fz_rect reach{};
    };
    static thread_local Key tLast;
    static thread_local std::array<Slot, kSlots> tSlots;
    static thread_local uint32_t tStamp;
    const Key mKey;
    Slot *const mSlots;
    uint32_t mStamp = 0;
};
thread_local PlacedGlyphs::Key PlacedGlyphs::tLast;
thread_local std::array<PlacedGlyphs::Slot, PlacedGlyphs::kSlots> PlacedGlyphs::tSlots;
thread_local uint32_t PlacedGlyphs::tStamp = 0;

// Each glyph's reach, written over `boxes` (which were infinite: kept). Type 3 glyphs
// are drawn from their own content, whose bounds may be declared wrong: they stay
// kept.
void spanReach(fz_context *ctx, const fz_text_span &span, fz_matrix ctm, uint64_t record, float cachedGlyphSize,
               float margin, fz_rect *boxes)
{
    if (!fz_font_ft_face(ctx, span.font))
        return;
    fz_matrix m = fz_concat(span.trm, ctm);
    if (fz_matrix_expansion(m) > cachedGlyphSize) {
        for (int i = 0; i < span.len; ++i) {
            const fz_text_item &item = span.items[i];
            if (item.gid < 0)
                continue;
            fz_matrix trm = span.trm;
            trm.e = item.x;
            trm.f = item.y;
            boxes[i] = outlineReach(ctx, span.font, item.gid, fz_concat(trm, ctm), margin);
        }
        return;
    }
    // The glyph's bounds as the library's display list passes a text over by, widened
    // by a pixel for the cache's rounding of positions.
    m.e = m.f = 0;
    const PlacedGlyphs placed(span.font, m, record, 1.0f + margin);
    for (int i = 0; i < span.len; ++i) {
        const fz_text_item &item = span.items[i];
        if (item.gid < 0)
            continue;
        const fz_rect r = placed.reachOf(ctx, item.gid);
        if (fz_is_infinite_rect(r))
            continue;
        // The glyph's origin on the device (fz_transform_point, written out).
        const float x = item.x * ctm.a + item.y * ctm.c + ctm.e, y = item.x * ctm.b + item.y * ctm.d + ctm.f;
        boxes[i] = {r.x0 + x, r.y0 + y, r.x1 + x, r.y1 + y};
    }
}

void textReach(fz_context *ctx, const fz_text &text, fz_matrix ctm, uint64_t record, float cachedGlyphSize,
               float margin, fz_rect *boxes)
{
    for (const fz_text_span *span = text.head; span; span = span->next) {
        spanReach(ctx, *span, ctm, record, cachedGlyphSize, margin, boxes);
        boxes += std::max(span->len, 0);
    }
}

}  // namespace

fz_rect outlineReach(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, float margin)
{
    fz_path *path = fz_outline_glyph(ctx, font, gid, trm);
    if (!path)
        return fz_infinite_rect;
    const fz_rect bounds = fz_expand_rect(fz_bound_path(ctx, path, nullptr, fz_identity), margin);
    fz_drop_path(ctx, path);
    return bounds;
}

GlyphReach::GlyphReach(fz_context *ctx, const fz_text *text, fz_matrix ctm, uint64_t record, float cachedGlyphSize,
                       float margin)
    : mCtm(ctm)
{
    size_t count = 0;
    for (const fz_text_span *span = text->head; span; span = span->next)
        count += size_t(std::max(span->len, 0));
    mBoxes.assign(count, fz_infinite_rect);
    fz_try(ctx) { textReach(ctx, *text, ctm, record, cachedGlyphSize, margin, mBoxes.data()); }
    fz_catch(ctx) { std::fill(mBoxes.begin(), mBoxes.end(), fz_infinite_rect); }
    // Infinite boxes count as the largest there are.
    fz_rect any = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX}, every = {-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX};
    float tallest = 0;
    for (const fz_rect &b : mBoxes) {
        any = {std::min(any.x0, b.x0), std::min(any.y0, b.y0), std::max(any.x1, b.x1), std::max(any.y1, b.y1)};
        every = {std::max(every.x0, b.x0), std::max(every.y0, b.y0), std::min(every.x1, b.x1),
                 std::min(every.y1, b.y1)};
        if (b.y1 - b.y0 > tallest && b.x0 != fz_infinite_rect.x0)
            tallest = b.y1 - b.y0;
    }
    mAny = any;
    mEvery = every;
    if (mBoxes.size() > kSearchedGlyphs && mAny.y1 - mAny.y0 > kLinesSearched * tallest)
        order();
}

void GlyphReach::order()
{
    for (uint32_t i = 0; i < mBoxes.size(); ++i) {
        const fz_rect &b = mBoxes[i];
        if (fz_is_infinite_rect(b)) {
            mAlways.push_back(i);
        } else {
            mByTop.push_back(i);
            mTallest = std::max(mTallest, b.y1 - b.y0);
        }
    }
    std::sort(mByTop.begin(), mByTop.end(), [this](uint32_t a, uint32_t b) { return mBoxes[a].y0 < mBoxes[b].y0; });
    // The height rounded in its subtraction: a glyph a shade taller is still searched.
    mTallest += 1.0f;
}

bool GlyphReach::drawnBy(fz_matrix ctm) const { return std::memcmp(&ctm, &mCtm, sizeof ctm) == 0; }

size_t GlyphReach::within(fz_rect area, std::vector<unsigned char> &keep) const
{
    if (mBoxes.empty() || !meets(mAny, area))
        return 0;
    if (meets(mEvery, area))
        return mBoxes.size();
    keep.assign(mBoxes.size(), 0);
    size_t kept = 0;
    const auto look = [&](uint32_t i) {
        if (meets(mBoxes[i], area)) {
            keep[i] = 1;
            ++kept;
        }
    };
    if (mByTop.empty() && mAlways.empty()) {
        for (uint32_t i = 0; i < mBoxes.size(); ++i)
            look(i);
        return kept;
    }
    for (const uint32_t i : mAlways)
        look(i);
    // A glyph reaching down into the area starts below its top less the tallest height.
    const float from = area.y0 - mTallest;
    auto it = std::lower_bound(mByTop.begin(), mByTop.end(), from,
                               [this](uint32_t i, float y) { return mBoxes[i].y0 < y; });
    for (; it != mByTop.end() && mBoxes[*it].y0 < area.y1; ++it)
        look(*it);
    return kept;
}

}  // namespace pdflib::detail
