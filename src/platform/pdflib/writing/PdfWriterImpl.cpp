/*
 * Matches each character of a text to a font resource that can draw it, and supplies small value
 * helpers for the writer. glyphs chooses between the handle's own font, an embedded fallback and a
 * CJK font that is not embedded. It gets the last two through cidResource and cjkResource, which
 * register a font on first use and number its name from one shared counter. moveBoxesToOwnNode
 * stands apart and reshapes the page tree. putRect and putColor call MuPDF bare, so their caller
 * needs a MuPDF error frame open around them.
 */
#include "platform/pdflib/writing/PdfWriterImpl.h"

#include <QString>

#include <mupdf/ucdn.h>

#include <cmath>
#include <cstdio>

namespace pdflib::writer {

std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", std::isfinite(v) ? v : 0.0);
    std::string s(buf);
    // The decimal point stops this loop, so 100 goes from "100.0000" to "100." and then "100",
    // keeping its own zeros. A tiny negative such as -0.00001 prints as "-0.0000" and ends as
    // "-0", which the return turns into "0".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::u32string utf32(const std::string &utf8)
{
    // toUcs4 joins surrogate pairs, so the result has one element per code point. glyphs and
    // visualOrder rely on that to share indexes.
    const QList<uint> u = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toUcs4();
    return std::u32string(u.begin(), u.end());
}

void putRect(fz_context *ctx, pdf_obj *dict, pdf_obj *key, const PdfRect &r)
{
    pdf_obj *arr = pdf_dict_put_array(ctx, dict, key, 4);
    pdf_array_push_real(ctx, arr, r.Left);
    pdf_array_push_real(ctx, arr, r.Bottom);
    pdf_array_push_real(ctx, arr, r.Right);
    pdf_array_push_real(ctx, arr, r.Top);
}

void putColor(fz_context *ctx, pdf_obj *dict, pdf_obj *key, uint32_t rgb)
{
    pdf_obj *arr = pdf_dict_put_array(ctx, dict, key, 3);
    // Scales 0xRRGGBB to the 0 to 1 range of PDF colours: 0xFF8000 gives 1, about 0.502 and 0.
    // Bits above the lowest 24 are ignored.
    pdf_array_push_real(ctx, arr, ((rgb >> 16) & 0xFF) / 255.0);
    pdf_array_push_real(ctx, arr, ((rgb >> 8) & 0xFF) / 255.0);
    pdf_array_push_real(ctx, arr, (rgb & 0xFF) / 255.0);
}

}  // namespace pdflib::writer

namespace pdflib {

std::string Writer::Impl::cidResource(fz_font *font)
{
    if (const auto it = cidResources.find(font); it != cidResources.end())
        return it->second;
    fz_context *c = ctx();
    pdf_document *d = doc();
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] { ref = pdf_add_cid_font(c, d, font); });
    const std::string name = adoptResource(PDF_NAME(Font), "U", cidFonts, ref);
    // The map is keyed by pointer, so it holds a reference: a freed font's address could otherwise
    // be reused and find the wrong resource. ~Impl drops it.
    cidResources[fz_keep_font(c, font)] = name;
    return name;
}

std::string Writer::Impl::cjkResource(fz_font *metrics, int ordering)
{
    if (const auto it = cjkResources.find(ordering); it != cjkResources.end())
        return it->second;
    fz_context *c = ctx();
    pdf_document *d = doc();
    pdf_obj *ref = nullptr;
    // Only the first metrics font given for an ordering is used; later calls return from the
    // lookup above. The two zeros ask for horizontal writing and a sans-serif face.
    detail::mu(c, [&] { ref = pdf_add_cjk_font(c, d, metrics, ordering, 0, 0); });
    const std::string name = adoptResource(PDF_NAME(Font), "U", cidFonts, ref);
    cjkResources[ordering] = name;
    return name;
}

std::optional<int> Writer::Impl::cjkOrdering(int script)
{
    switch (script) {
    case UCDN_SCRIPT_HANGUL: return FZ_ADOBE_KOREA;
    case UCDN_SCRIPT_HAN:
    case UCDN_SCRIPT_HIRAGANA:
    case UCDN_SCRIPT_KATAKANA:
    case UCDN_SCRIPT_BOPOMOFO: return FZ_ADOBE_JAPAN;
    default: return std::nullopt;
    }
}

std::vector<Writer::Impl::Glyph> Writer::Impl::glyphs(const std::string &handle, const std::string &utf8)
{
    // Throws std::out_of_range for an unknown handle, so text and advances check the handle first.
    fz_font *own = unicodeFonts.at(handle);
    const std::u32string chars = writer::utf32(utf8);
    std::vector<Glyph> out(chars.size());
    fz_context *c = ctx();
    for (size_t i = 0; i < chars.size(); ++i) {
        const int u = int(chars[i]);
        const int script = ucdn_get_script(uint32_t(u));
        fz_font *found = nullptr;
        int gid = 0;
        float advance = 0;
        bool writable = true;
        detail::mu(c, [&] {
            gid = fz_encode_character_with_fallback(c, own, u, script, FZ_LANG_UNSET, &found);
            // Glyph 0 is the missing glyph. Going back to the own font here keeps a character that
            // no font has from registering a fallback for nothing.
            if (!found || gid == 0)
                found = own;
            writable = found == own || pdf_font_writing_supported(found);
            advance = fz_advance_glyph(c, found, gid, 0);
        });
        if (found == own) {
            out[i].resource = handle;
            out[i].code = gid;
        } else if (writable) {
            out[i].resource = cidResource(found);
            out[i].code = gid;
        } else if (const std::optional<int> ordering = cjkOrdering(script)) {
            out[i].resource = cjkResource(found, *ordering);
            // This font is encoded by character, so the code is the code point and not gid, which
            // only means something inside the fallback font.
            out[i].code = u;
            out[i].utf16 = true;
        } else {
            // No font that can be written has it: the missing glyph keeps the place.
            out[i].resource = handle;
            out[i].code = 0;
            // The advance measured above belongs to a font that will not be drawn, so it is taken
            // again from the own font's glyph 0.
            detail::mu(c, [&] { advance = fz_advance_glyph(c, own, 0, 0); });
        }
        out[i].advance = advance;
    }
    return out;
}

void Writer::Impl::moveBoxesToOwnNode(int index)
{
    fz_context *c = ctx();
    pdf_document *d = doc();
    detail::mu(c, [&] {
        pdf_obj *page = pdf_lookup_page_obj(c, d, index);
        pdf_obj *parent = pdf_dict_get(c, page, PDF_NAME(Parent));
        pdf_obj *kids = pdf_dict_get(c, parent, PDF_NAME(Kids));
        const int at = pdf_array_find(c, kids, page);
        if (at < 0)
            fz_throw(c, FZ_ERROR_GENERIC, "page not found among its parent's kids");
        pdf_obj *node = pdf_add_new_dict(c, d, 6);
        fz_try(c)
        {
            // The new node takes the page's place in the tree and has the page as its only kid.
            // Its Count of 1 equals what the page counted for, so the counts further up stay
            // right.
            pdf_dict_put(c, node, PDF_NAME(Type), PDF_NAME(Pages));
            pdf_dict_put(c, node, PDF_NAME(Parent), parent);
            pdf_dict_put_int(c, node, PDF_NAME(Count), 1);
            pdf_obj *nk = pdf_dict_put_array(c, node, PDF_NAME(Kids), 1);
            pdf_array_push(c, nk, page);
            pdf_obj *keys[] = {PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};
            for (pdf_obj *k : keys) {
                pdf_obj *v = pdf_dict_get(c, page, k);
                if (v) {
                    // v is borrowed from the page, so the node must take its reference before the
                    // key is deleted.
                    pdf_dict_put(c, node, k, v);
                    pdf_dict_del(c, page, k);
                }
            }
            // This drops the old parent's reference to the page; the node's Kids already holds
            // one.
            pdf_array_put(c, kids, at, node);
            pdf_dict_put(c, page, PDF_NAME(Parent), node);
        }
        fz_always(c) { pdf_drop_obj(c, node); }
        fz_catch(c) { fz_rethrow(c); }
    });
}

}  // namespace pdflib
