#pragma once
// Private to the PDF layer: what a Writer holds (its document, its shared resources,
// its fonts, layers and pictures) and the steps its files share. PdfWriter.cpp writes
// pages, pictures, forms, layers and the file; PdfWriterText.cpp the fonts and text.
#include "platform/pdflib/PdfWriter.h"

#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/context/PdfHeld.h"
#include "platform/pdflib/writing/PdfStreamedPages.h"

#include <mupdf/ucdn.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdflib {

namespace writer {

// The writer's own small pieces, shared by its files.
std::string num(double v);  // a number as a content stream writes it: 4 decimals at most, no "-0"
std::u32string utf32(const std::string &utf8);
void putRect(fz_context *ctx, pdf_obj *dict, pdf_obj *key, const PdfRect &r);
void putColor(fz_context *ctx, pdf_obj *dict, pdf_obj *key, uint32_t rgb);

}  // namespace writer

struct Writer::Impl {
    Document document = Document::create();
    pdf_obj *resources = nullptr;  // one shared, indirect resource dictionary
    std::map<std::string, std::string> fonts;  // base-14 name -> resource name
    std::map<std::string, std::string> base14Of;  // resource name -> base-14 name
    // Embedded fonts: the font of each resource, the resource of each font (its own
    // file's and the built-in fallbacks it drew on), and the handle of each file.
    std::map<std::string, fz_font *> unicodeFonts;  // handle (resource name) -> font, kept
    std::map<fz_font *, std::string> cidResources;  // font, kept -> resource name
    std::map<std::string, std::string> fontFiles;   // file -> handle
    int cidFonts = 0;
    std::map<std::string, pdf_obj *> layers;   // resource name -> OCG (kept)
    int images = 0, forms = 0;
    std::vector<int> inheriting;  // pages whose boxes move to a /Pages node of their own
    bool restructured = false;
    std::unique_ptr<detail::StreamedPages> streamed;  // pages and pictures go to a file as they come

    fz_context *ctx() const { return document.impl().ctx(); }
    pdf_document *doc() const { return document.impl().doc; }

    ~Impl()
    {
        streamed.reset();
        for (auto &f : cidResources)
            fz_drop_font(ctx(), f.first);
        for (auto &l : layers)
            pdf_drop_obj(ctx(), l.second);
        pdf_drop_obj(ctx(), resources);
    }

    void putResource(pdf_obj *category, const std::string &name, pdf_obj *obj)
    {
        fz_context *c = ctx();
        pdf_obj *res = resources;
        detail::mu(c, [&] {
            pdf_obj *dict = pdf_dict_get(c, res, category);
            if (!pdf_is_dict(c, dict))
                dict = pdf_dict_put_dict(c, res, category, 4);
            pdf_dict_puts(c, dict, name.c_str(), obj);
        });
    }

    // Files an object under the name and lets go of our reference, whether filing works or not.
    void adoptResourceAs(pdf_obj *category, const std::string &name, pdf_obj *obj)
    {
        try {
            putResource(category, name, obj);
        } catch (...) {
            pdf_drop_obj(ctx(), obj);
            throw;
        }
        pdf_drop_obj(ctx(), obj);
    }

    // A picture's resource name for the image object it went in as.
    void nameImage(const std::string &name, int num)
    {
        fz_context *c = ctx();
        pdf_obj *ref = nullptr;
        detail::mu(c, [&] { ref = pdf_new_indirect(c, doc(), num, 0); });
        adoptResourceAs(PDF_NAME(XObject), name, ref);
    }

    // Files a new object under the next free name of its kind, as adoptResourceAs.
    std::string adoptResource(pdf_obj *category, const std::string &prefix, int &counter, pdf_obj *obj)
    {
        const std::string name = prefix + std::to_string(++counter);
        adoptResourceAs(category, name, obj);
        return name;
    }

    // The resource of an embedded font, added on first use. Takes a reference of its own.
    std::string cidResource(fz_font *font)
    {
        if (const auto it = cidResources.find(font); it != cidResources.end())
            return it->second;
        fz_context *c = ctx();
        pdf_document *d = doc();
        pdf_obj *ref = nullptr;
        detail::mu(c, [&] { ref = pdf_add_cid_font(c, d, font); });
        const std::string name = adoptResource(PDF_NAME(Font), "U", cidFonts, ref);
        cidResources[fz_keep_font(c, font)] = name;
        return name;
    }

    // CJK text goes in a font that is not embedded (MuPDF's own CJK fonts are tens of
    // megabytes) but encoded as UTF-16, which readers map to their own CJK fonts and
    // to text: one resource per character collection.
    std::map<int, std::string> cjkResources;  // FZ_ADOBE_* ordering -> resource name

    std::string cjkResource(fz_font *metrics, int ordering)
    {
        if (const auto it = cjkResources.find(ordering); it != cjkResources.end())
            return it->second;
        fz_context *c = ctx();
        pdf_document *d = doc();
        pdf_obj *ref = nullptr;
        detail::mu(c, [&] { ref = pdf_add_cjk_font(c, d, metrics, ordering, 0, 0); });
        const std::string name = adoptResource(PDF_NAME(Font), "U", cidFonts, ref);
        cjkResources[ordering] = name;
        return name;
    }

    static std::optional<int> cjkOrdering(int script)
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

    struct Glyph {
        std::string resource;
        int code = 0;  // the glyph id, or for a UTF-16 font the character
        bool utf16 = false;
        double advance = 0;  // at size 1
    };

    // Each character's glyph: in the handle's own font, or in the built-in font that
    // MuPDF falls back to for its script; the own font's missing glyph when none has it.
    std::vector<Glyph> glyphs(const std::string &handle, const std::string &utf8)
    {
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
                out[i].code = u;
                out[i].utf16 = true;
            } else {
                // No font that can be written has it: the missing glyph keeps the place.
                out[i].resource = handle;
                out[i].code = 0;
                detail::mu(c, [&] { advance = fz_advance_glyph(c, own, 0, 0); });
            }
            out[i].advance = advance;
        }
        return out;
    }

    void moveBoxesToOwnNode(int index)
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
                pdf_dict_put(c, node, PDF_NAME(Type), PDF_NAME(Pages));
                pdf_dict_put(c, node, PDF_NAME(Parent), parent);
                pdf_dict_put_int(c, node, PDF_NAME(Count), 1);
                pdf_obj *nk = pdf_dict_put_array(c, node, PDF_NAME(Kids), 1);
                pdf_array_push(c, nk, page);
                pdf_obj *keys[] = {PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(Rotate)};
                for (pdf_obj *k : keys) {
                    pdf_obj *v = pdf_dict_get(c, page, k);
                    if (v) {
                        pdf_dict_put(c, node, k, v);
                        pdf_dict_del(c, page, k);
                    }
                }
                pdf_array_put(c, kids, at, node);
                pdf_dict_put(c, page, PDF_NAME(Parent), node);
            }
            fz_always(c) { pdf_drop_obj(c, node); }
            fz_catch(c) { fz_rethrow(c); }
        });
    }
};

}  // namespace pdflib
