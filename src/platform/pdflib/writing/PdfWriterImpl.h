#pragma once
// Private to the PDF layer: what a Writer holds (its document, its shared resources,
// its fonts, layers and pictures) and the steps its files share. PdfWriter.cpp writes
// pages, pictures, forms, layers and the file; PdfWriterText.cpp the fonts and text.
#include "platform/pdflib/PdfWriter.h"

#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/context/PdfHeld.h"
#include "platform/pdflib/writing/PdfStreamedPages.h"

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
    std::string cidResource(fz_font *font);

    // CJK text goes in a font that is not embedded (MuPDF's own CJK fonts are tens of
    // megabytes) but encoded as UTF-16, which readers map to their own CJK fonts and
    // to text: one resource per character collection.
    std::map<int, std::string> cjkResources;  // FZ_ADOBE_* ordering -> resource name

    std::string cjkResource(fz_font *metrics, int ordering);

    static std::optional<int> cjkOrdering(int script);

    struct Glyph {
        std::string resource;
        int code = 0;  // the glyph id, or for a UTF-16 font the character
        bool utf16 = false;
        double advance = 0;  // at size 1
    };

    // Each character's glyph: in the handle's own font, or in the built-in font that
    // MuPDF falls back to for its script; the own font's missing glyph when none has it.
    std::vector<Glyph> glyphs(const std::string &handle, const std::string &utf8);

    void moveBoxesToOwnNode(int index);
};

}  // namespace pdflib
