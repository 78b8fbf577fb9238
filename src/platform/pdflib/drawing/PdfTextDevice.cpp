#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/routes/PdfContentOnlyPage.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <mupdf/ucdn.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace pdflib {

namespace {

// Glyphs further apart than this (in ems, along the baseline) than where the pen
// stands start a new record: such gaps are word gaps made by positioning.
constexpr float kGapEm = 0.15f;
constexpr float kRiseEm = 0.05f;
// After a space glyph a wider step is still the same line of words: word spacing
// (Tw, or a justifying kern after the space) widens the space that is already there.
constexpr float kWordSpacingEm = 2.0f;
// A back-step as long as the previous glyph's width, give or take rounding, still
// lands on that glyph.
constexpr float kStepSlackEm = 0.01f;

bool isRightToLeft(char32_t c)
{
    const int k = ucdn_get_bidi_class(uint32_t(c));
    return k == UCDN_BIDI_CLASS_R || k == UCDN_BIDI_CLASS_AL;
}

bool isStrong(char32_t c)
{
    const int k = ucdn_get_bidi_class(uint32_t(c));
    return k == UCDN_BIDI_CLASS_L || k == UCDN_BIDI_CLASS_R || k == UCDN_BIDI_CLASS_AL;
}

// The letters a Latin ligature stands for (ff, fi, fl, ffi, ffl, long s t, st), or
// none: a word set with the ligature character is the same word as one set without.
const char32_t *ligatureLetters(char32_t c)
{
    static const char32_t *const letters[] = {U"ff", U"fi", U"fl", U"ffi", U"ffl", U"st", U"st"};
    return c >= 0xFB00 && c <= 0xFB06 ? letters[c - 0xFB00] : nullptr;
}

PdfMatrix toPdf(const fz_matrix &m) { return PdfMatrix{m.a, m.b, m.c, m.d, m.e, m.f}; }

constexpr int kUnknownChar = 0xFFFD;  // what the library gives a glyph it found no character for

// The characters of one font's glyphs as the font's own Unicode table gives them:
// a font embedded without a character map of the PDF's still names them there.
struct FontCharacters {
    fz_font *font = nullptr;  // kept
    int *ofGlyph = nullptr;   // glyph -> character, 0 for none (the library's memory)
    int glyphs = 0;
};

// Where the last record stopped, so that the next text object can go on with it:
// generators that set every glyph (or every word) as a text object of its own place
// each one where the last ended, and that is one run of text, not one per glyph.
// Where a record's glyphs have got to, in the span's device space.
struct Course {
    fz_point start{0, 0};
    fz_point pen{0, 0};
    fz_point prevOrigin{0, 0};
    float prevAdvance = 0;   // along the baseline, in the span's space
    bool prevSpace = false;  // the last glyph drawn was a space
    bool pieceRtl = false;
};

struct RecordTail {
    bool valid = false;
    Course course;
    fz_matrix unit = fz_identity;
    fz_matrix ctm = fz_identity;
    float size = 0;
};

// Plain data only: the library may jump over any frame that holds it.
struct TextState {
    std::vector<TextRecord> *out = nullptr;
    fz_text *last = nullptr;  // kept: one text object arrives once per paint mode
    float *advances = nullptr;  // one span's glyph advances in ems (the library's memory)
    int *chars = nullptr;       // one span's characters (the library's memory)
    int advancesCap = 0;
    static constexpr int kFonts = 16;  // the fonts of a page; one more replaces the oldest
    FontCharacters fonts[kFonts];
    int nextFont = 0;
    RecordTail tail;
    bool failed = false;
    char message[256] = {0};
};

// What the record builder needs of the library for one span, asked before it runs,
// so the builder itself calls nothing that can fail inside the library.
struct SpanFacts {
    const char *fontName;
    float spaceEm;
    const float *advances;
    const int *chars;  // the items' characters, those the library did not know looked up
};

struct TextDev {
    fz_device super;  // must come first
    TextState *state;
};

// One record being built.
struct Builder : Course {
    TextRecord rec;
    bool open = false;
    fz_matrix unit = fz_identity, unitInv = fz_identity;
    float size = 0;

    void addChar(char32_t c)
    {
        const bool rtl = isRightToLeft(c);
        if (rec.pieces.empty() || (isStrong(c) && rtl != pieceRtl && !rec.pieces.back().empty())) {
            rec.pieces.emplace_back();
            pieceRtl = rtl;
        } else if (isStrong(c) && rec.pieces.back().empty()) {
            pieceRtl = rtl;
        }
        rec.pieces.back().push_back(c);
        ++rec.textLen;
    }

    void extend(fz_point end)
    {
        const fz_point d = fz_transform_vector(fz_make_point(end.x - start.x, end.y - start.y), unitInv);
        if (d.x > rec.textWidth)
            rec.textWidth = d.x;
    }

    void close(std::vector<TextRecord> &out)
    {
        if (open)
            out.push_back(std::move(rec));
        rec = TextRecord();
        open = false;
    }
};

// Library calls only: the characters of the font's glyphs from its Unicode table,
// read once per font and extraction; none when the font has no such table.
const FontCharacters *fontCharacters(fz_context *ctx, TextState &st, fz_font *font)
{
    for (const FontCharacters &f : st.fonts)
        if (f.font == font)
            return f.ofGlyph ? &f : nullptr;
    FontCharacters &slot = st.fonts[st.nextFont];
    st.nextFont = (st.nextFont + 1) % TextState::kFonts;
    fz_drop_font(ctx, slot.font);
    fz_free(ctx, slot.ofGlyph);
    slot = FontCharacters();
    slot.font = fz_keep_font(ctx, font);
    auto *face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
    if (!face || face->num_glyphs <= 0)
        return nullptr;
    FT_CharMap unicode = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]->encoding == FT_ENCODING_UNICODE)
            unicode = face->charmaps[i];
    if (!unicode)
        return nullptr;
    slot.ofGlyph = fz_malloc_array(ctx, face->num_glyphs, int);
    slot.glyphs = int(face->num_glyphs);
    std::fill_n(slot.ofGlyph, slot.glyphs, 0);
    // The library draws with the face's chosen table: it gets it back. The context's
    // own lock functions, not fz_lock: without NDEBUG that also calls the library's lock
    // checker, which the installed library is built without.
    ctx->locks.lock(ctx->locks.user, FZ_LOCK_FREETYPE);
    const FT_CharMap drawn = face->charmap;
    if (FT_Set_Charmap(face, unicode) == 0) {
        FT_UInt gid = 0;
        // Codes come in ascending order: a glyph of several characters keeps the first.
        for (FT_ULong c = FT_Get_First_Char(face, &gid); gid != 0; c = FT_Get_Next_Char(face, c, &gid))
            if (int(gid) < slot.glyphs && slot.ofGlyph[gid] == 0 && c <= 0x10FFFF)
                slot.ofGlyph[gid] = int(c);
        // No table chosen (FT_Set_Charmap takes none) is put back as it was.
        if (drawn)
            FT_Set_Charmap(face, drawn);
        else
            face->charmap = nullptr;
    }
    ctx->locks.unlock(ctx->locks.user, FZ_LOCK_FREETYPE);
    return &slot;
}

// Library calls only: fills the facts of one span (its advances into the state's memory).
void spanFacts(fz_context *ctx, TextState &st, const fz_text_span *sp, SpanFacts *facts)
{
    if (sp->len > st.advancesCap) {
        st.advances = fz_realloc_array(ctx, st.advances, sp->len, float);
        st.chars = fz_realloc_array(ctx, st.chars, sp->len, int);
        st.advancesCap = sp->len;
    }
    facts->fontName = fz_font_name(ctx, sp->font);
    const int spaceGid = fz_encode_character(ctx, sp->font, ' ');
    facts->spaceEm = spaceGid > 0 ? fz_advance_glyph(ctx, sp->font, spaceGid, sp->wmode) : 0.25f;
    for (int i = 0; i < sp->len; ++i) {
        const int gid = sp->items[i].gid;
        st.advances[i] = gid >= 0 ? fz_advance_glyph(ctx, sp->font, gid, sp->wmode) : 0.0f;
        st.chars[i] = sp->items[i].ucs;
        if (st.chars[i] == kUnknownChar && gid > 0) {
            const FontCharacters *known = fontCharacters(ctx, st, sp->font);
            if (known && gid < known->glyphs && known->ofGlyph[gid] != 0)
                st.chars[i] = known->ofGlyph[gid];
        }
    }
    facts->advances = st.advances;
    facts->chars = st.chars;
}

bool sameMatrix(const fz_matrix &a, const fz_matrix &b)
{
    constexpr float kSlack = 1e-4f;
    return std::fabs(a.a - b.a) < kSlack && std::fabs(a.b - b.b) < kSlack && std::fabs(a.c - b.c) < kSlack &&
           std::fabs(a.d - b.d) < kSlack && std::fabs(a.e - b.e) < kSlack && std::fabs(a.f - b.f) < kSlack;
}

// C++ only (the geometry helpers it uses are plain arithmetic): the records of one span.
// The last record made goes on with this span's first glyph when that glyph is in
// the same font and size, in the same space or one shifted from it, and placed as
// a glyph of the same text object would have to be to go on with it.
void collectSpan(const fz_text_span *sp, const SpanFacts &facts, fz_matrix ctm, std::vector<TextRecord> &out,
                 RecordTail &tail)
{
    Builder b;
    const fz_matrix trm = sp->trm;
    b.size = fz_matrix_expansion(trm);
    const float size = b.size > 0 ? b.size : 1.0f;
    b.unit = fz_make_matrix(trm.a / size, trm.b / size, trm.c / size, trm.d / size, 0, 0);
    // Vertical writing runs down the text space's y axis: the record's own x axis
    // is that direction, its y axis the text space's x, so that the tests and
    // widths along "the baseline" hold for a column of glyphs as for a line.
    if (sp->wmode != 0)
        b.unit = fz_make_matrix(-b.unit.c, -b.unit.d, b.unit.a, b.unit.b, 0, 0);
    b.unitInv = fz_invert_matrix(b.unit);
    const std::string fontName = facts.fontName ? facts.fontName : "";
    // The last record's space to this span's: only a shift (as "q 1 0 0 1 x y cm"
    // around each text object makes) lets the two be compared glyph by glyph.
    const fz_matrix shift = fz_concat(tail.ctm, fz_invert_matrix(ctm));
    const bool shiftOnly = sameMatrix(fz_make_matrix(shift.a, shift.b, shift.c, shift.d, 0, 0), fz_identity);
    if (tail.valid && !out.empty() && out.back().fontName == fontName && std::fabs(tail.size - b.size) < 1e-4f &&
        sameMatrix(tail.unit, b.unit) && shiftOnly) {
        b.rec = std::move(out.back());
        out.pop_back();
        b.open = true;
        Course &course = b;
        course = tail.course;
        course.start = fz_transform_point(course.start, shift);
        course.pen = fz_transform_point(course.pen, shift);
        course.prevOrigin = fz_transform_point(course.prevOrigin, shift);
    }
    tail.valid = false;
    for (int i = 0; i < sp->len; ++i) {
        const fz_text_item &it = sp->items[i];
        const fz_point p = fz_make_point(it.x, it.y);
        const float advEm = facts.advances[i];
        const fz_point adv = fz_transform_vector(fz_make_point(advEm * b.size, 0), b.unit);
        if (b.open && it.gid >= 0) {
            // Continues when it starts where the pen stands, or (right-to-left
            // placement) ends where the previous glyph began, or steps back less than
            // the previous glyph's width on the same baseline: an accent placed before
            // its letter, a glyph drawn over the last one.
            const fz_point d = fz_transform_vector(fz_make_point(p.x - b.pen.x, p.y - b.pen.y), b.unitInv);
            const fz_point r = fz_transform_vector(
                fz_make_point(p.x + adv.x - b.prevOrigin.x, p.y + adv.y - b.prevOrigin.y), b.unitInv);
            const float gap = kGapEm * size, rise = kRiseEm * size;
            const bool forward = std::fabs(d.y) < rise && std::fabs(d.x) < gap;
            const bool backward = std::fabs(r.y) < rise && std::fabs(r.x) < gap;
            const bool backStep = std::fabs(d.y) < rise && d.x < 0 && -d.x < b.prevAdvance + kStepSlackEm * size;
            const bool spaced = b.prevSpace && std::fabs(d.y) < rise && d.x > 0 && d.x < kWordSpacingEm * size;
            if (!forward && !backward && !backStep && !spaced)
                b.close(out);
        }
        if (!b.open) {
            b.open = true;
            b.start = p;
            b.rec.fontName = fontName;
            b.rec.fontSize = b.size;
            b.rec.tm = toPdf(fz_make_matrix(b.unit.a, b.unit.b, b.unit.c, b.unit.d, p.x, p.y));
            b.rec.ctm = toPdf(ctm);
            b.rec.spaceWidth = double(facts.spaceEm) * b.size;
        }
        if (const char32_t *letters = facts.chars[i] >= 0 ? ligatureLetters(char32_t(facts.chars[i])) : nullptr)
            for (; *letters; ++letters)
                b.addChar(*letters);
        else if (facts.chars[i] >= 0)
            b.addChar(char32_t(facts.chars[i]));
        if (it.gid >= 0) {
            b.prevOrigin = p;
            b.prevAdvance = advEm * b.size;
            b.prevSpace = facts.chars[i] == ' ';
            b.pen = fz_make_point(p.x + adv.x, p.y + adv.y);
            b.extend(b.pen);
        }
    }
    if (b.open) {
        tail.valid = true;
        tail.course = b;
        tail.unit = b.unit;
        tail.ctm = ctm;
        tail.size = b.size;
    }
    b.close(out);
}

// Runs the builder; its failure becomes a library error once no C++ object is alive.
void buildSpan(fz_context *ctx, TextState &st, const fz_text_span *sp, const SpanFacts &facts, fz_matrix ctm)
{
    bool failed = false;
    try {
        collectSpan(sp, facts, ctm, *st.out, st.tail);
    } catch (const std::exception &e) {
        failed = true;
        std::snprintf(st.message, sizeof st.message, "%s", e.what());
    } catch (...) {
        failed = true;
        std::snprintf(st.message, sizeof st.message, "%s", "text record failed");
    }
    if (failed) {
        st.failed = true;
        detail::noteInterruption(ctx);  // thrown into the library's work
        fz_throw(ctx, FZ_ERROR_ABORT, "%s", st.message);
    }
}

void onText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm)
{
    TextState &st = *reinterpret_cast<TextDev *>(dev)->state;
    if (text == st.last)
        return;
    fz_drop_text(ctx, st.last);
    st.last = fz_keep_text(ctx, text);
    for (const fz_text_span *sp = text->head; sp; sp = sp->next) {
        SpanFacts facts;
        spanFacts(ctx, st, sp, &facts);
        buildSpan(ctx, st, sp, facts, ctm);
    }
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *, const float *,
              float, fz_color_params)
{
    onText(ctx, dev, text, ctm);
}

void strokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix ctm,
                fz_colorspace *, const float *, float, fz_color_params)
{
    onText(ctx, dev, text, ctm);
}

void clipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_rect)
{
    onText(ctx, dev, text, ctm);
}

void clipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix ctm,
                    fz_rect)
{
    onText(ctx, dev, text, ctm);
}

void ignoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm)
{
    onText(ctx, dev, text, ctm);
}

}  // namespace

std::vector<TextRecord> Document::textRecords(int index) const
{
    WorkGate::pass(GatedWork::Text);
    CallGuard g(*mImpl, CallGuard::kReads);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    std::vector<TextRecord> out;
    TextState st;
    st.out = &out;
    TextState *stp = &st;
    detail::muOnPage(*mImpl->context, mImpl->verdictOf(index), kPageWorkBytes, index, "read", [&] {
        pdf_page *page = nullptr;
        TextDev *dev = nullptr;
        fz_var(page);
        fz_var(dev);
        fz_try(ctx)
        {
            page = detail::loadContentOnlyPage(ctx, doc, index);  // the text is the content's
            fz_rect box;
            fz_matrix pageCtm;
            pdf_page_transform(ctx, page, &box, &pageCtm);
            dev = reinterpret_cast<TextDev *>(fz_new_device_of_size(ctx, sizeof(TextDev)));
            dev->state = stp;
            dev->super.fill_text = fillText;
            dev->super.stroke_text = strokeText;
            dev->super.clip_text = clipText;
            dev->super.clip_stroke_text = clipStrokeText;
            dev->super.ignore_text = ignoreText;
            // The device then sees PDF user space.
            fz_run_page_contents(ctx, &page->super, &dev->super, fz_invert_matrix(pageCtm), detail::WorkWatch::cookie());
            fz_close_device(ctx, &dev->super);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, reinterpret_cast<fz_device *>(dev));
            fz_drop_page(ctx, reinterpret_cast<fz_page *>(page));
            fz_drop_text(ctx, stp->last);
            stp->last = nullptr;
            fz_free(ctx, stp->advances);
            stp->advances = nullptr;
            fz_free(ctx, stp->chars);
            stp->chars = nullptr;
            for (FontCharacters &f : stp->fonts) {
                fz_drop_font(ctx, f.font);
                fz_free(ctx, f.ofGlyph);
                f = FontCharacters();
            }
        }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    if (st.failed)
        throw PdfError(st.message);
    return out;
}

int firstRightToLeftChar(const std::u32string &text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (isRightToLeft(text[i]))
            return int(i);
    return -1;
}

}  // namespace pdflib
