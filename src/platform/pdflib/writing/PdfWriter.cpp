#include "platform/pdflib/PdfWriter.h"

#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/context/PdfHeld.h"
#include "platform/pdflib/writing/PdfStreamedPages.h"

#include <QString>

#include <mupdf/ucdn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace pdflib {

namespace {

std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", std::isfinite(v) ? v : 0.0);
    std::string s(buf);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::u32string utf32(const std::string &utf8)
{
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
    pdf_array_push_real(ctx, arr, ((rgb >> 16) & 0xFF) / 255.0);
    pdf_array_push_real(ctx, arr, ((rgb >> 8) & 0xFF) / 255.0);
    pdf_array_push_real(ctx, arr, (rgb & 0xFF) / 255.0);
}

// The order in which a line's characters are drawn from left to right: right-to-left
// runs (Hebrew, Arabic) reversed within a left-to-right line, so they read as written.
std::vector<size_t> visualOrder(fz_context *ctx, const std::u32string &text)
{
    std::vector<size_t> order(text.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (text.empty())
        return order;
    struct Run {
        size_t start, length;
        int level;
    };
    struct Runs {
        const uint32_t *base;
        std::vector<Run> *out;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> chars(text.begin(), text.end());
    Runs collect{chars.data(), &runs};
    fz_bidi_fragment_fn *callback = [](const uint32_t *fragment, size_t length, int level, int, void *arg) {
        Runs *r = static_cast<Runs *>(arg);
        // Only plain values go in here: MuPDF calls this inside its own frames.
        if (r->out->size() < r->out->capacity())
            r->out->push_back(Run{size_t(fragment - r->base), length, level});
    };
    runs.reserve(text.size());
    fz_bidi_direction direction = FZ_BIDI_LTR;
    detail::mu(ctx, [&] { fz_bidi_fragment_text(ctx, chars.data(), chars.size(), &direction, callback, &collect, 0); });
    // Each maximal stretch of right-to-left runs is drawn in reverse.
    for (size_t i = 0; i < runs.size();) {
        if ((runs[i].level & 1) == 0) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < runs.size() && (runs[j].level & 1) == 1)
            ++j;
        const size_t from = runs[i].start, to = runs[j - 1].start + runs[j - 1].length;
        if (to <= order.size() && from < to)
            std::reverse(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to));
        i = j;
    }
    return order;
}

}  // namespace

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
        const std::u32string chars = utf32(utf8);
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

Writer::Writer() : mImpl(std::make_unique<Impl>())
{
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *res = nullptr;
    detail::mu(c, [&] { res = pdf_add_new_dict(c, d, 4); });
    mImpl->resources = res;
}

Writer::~Writer() = default;

std::string Writer::font(const std::string &base14Name)
{
    CallGuard g(mImpl->document.impl());
    auto it = mImpl->fonts.find(base14Name);
    if (it != mImpl->fonts.end())
        return it->second;
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] {
        fz_font *f = fz_new_base14_font(c, base14Name.c_str());
        fz_try(c) { ref = pdf_add_simple_font(c, d, f, PDF_SIMPLE_ENCODING_LATIN); }
        fz_always(c) { fz_drop_font(c, f); }
        fz_catch(c) { fz_rethrow(c); }
    });
    const std::string name = "F" + std::to_string(mImpl->fonts.size() + 1);
    try {
        mImpl->putResource(PDF_NAME(Font), name, ref);
    } catch (...) {
        pdf_drop_obj(c, ref);
        throw;
    }
    pdf_drop_obj(c, ref);
    mImpl->fonts[base14Name] = name;
    mImpl->base14Of[name] = base14Name;
    return name;
}

std::string Writer::unicodeFont(const std::string &fontFile)
{
    CallGuard g(mImpl->document.impl());
    if (const auto it = mImpl->fontFiles.find(fontFile); it != mImpl->fontFiles.end())
        return it->second;
    fz_context *c = mImpl->ctx();
    fz_font *font = nullptr;
    bool usable = false;
    detail::mu(c, [&] {
        font = fz_new_font_from_file(c, nullptr, fontFile.c_str(), 0, 0);
        usable = pdf_font_writing_supported(font);
    });
    if (!usable) {
        fz_drop_font(c, font);
        throw PdfError("the font " + fontFile + " cannot be embedded");
    }
    std::string handle;
    try {
        handle = mImpl->cidResource(font);
    } catch (...) {
        fz_drop_font(c, font);
        throw;
    }
    fz_drop_font(c, font);  // the resource keeps its own reference
    mImpl->unicodeFonts[handle] = font;
    mImpl->fontFiles[fontFile] = handle;
    return handle;
}

std::string Writer::text(const std::string &fontHandle, double size, double x, double y, const std::string &utf8)
{
    CallGuard g(mImpl->document.impl());
    if (!mImpl->unicodeFonts.count(fontHandle))
        return textLine(fontHandle, size, x, y, utf8);
    // Identity-H: two bytes per glyph id (UTF-16 for CJK), a run per font the
    // characters come from.
    std::string out = "BT " + num(x) + " " + num(y) + " Td";
    std::string current;
    char hex[8];
    const std::vector<Impl::Glyph> glyphs = mImpl->glyphs(fontHandle, utf8);
    const std::vector<size_t> order = visualOrder(mImpl->ctx(), utf32(utf8));
    for (const size_t index : order) {
        if (index >= glyphs.size())
            continue;
        const Impl::Glyph &glyph = glyphs[index];
        if (glyph.resource != current) {
            if (!current.empty())
                out += "> Tj";
            out += " /" + glyph.resource + " " + num(size) + " Tf <";
            current = glyph.resource;
        }
        if (glyph.utf16 && glyph.code > 0xFFFF) {
            const unsigned v = unsigned(glyph.code) - 0x10000u;
            std::snprintf(hex, sizeof hex, "%04X", 0xD800u + (v >> 10));
            out += hex;
            std::snprintf(hex, sizeof hex, "%04X", 0xDC00u + (v & 0x3FFu));
        } else {
            std::snprintf(hex, sizeof hex, "%04X", unsigned(glyph.code) & 0xFFFFu);
        }
        out += hex;
    }
    if (!current.empty())
        out += "> Tj";
    out += " ET\n";
    return out;
}

std::vector<double> Writer::advances(const std::string &fontHandle, double size, const std::string &utf8)
{
    if (const auto it = mImpl->base14Of.find(fontHandle); it != mImpl->base14Of.end())
        return textAdvances(it->second, size, utf8);
    CallGuard g(mImpl->document.impl());
    if (!mImpl->unicodeFonts.count(fontHandle))
        throw PdfError("unknown font " + fontHandle);
    std::vector<double> out;
    for (const Impl::Glyph &glyph : mImpl->glyphs(fontHandle, utf8))
        out.push_back(glyph.advance * size);
    return out;
}

std::string Writer::layer(const std::string &name, bool visible)
{
    CallGuard g(mImpl->document.impl());
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *ocg = nullptr;
    detail::mu(c, [&] {
        ocg = pdf_add_new_dict(c, d, 2);
        pdf_dict_put(c, ocg, PDF_NAME(Type), PDF_NAME(OCG));
        pdf_dict_put_text_string(c, ocg, PDF_NAME(Name), name.c_str());
        pdf_obj *root = pdf_dict_get(c, pdf_trailer(c, d), PDF_NAME(Root));
        pdf_obj *ocp = pdf_dict_get(c, root, PDF_NAME(OCProperties));
        if (!pdf_is_dict(c, ocp))
            ocp = pdf_dict_put_dict(c, root, PDF_NAME(OCProperties), 2);
        pdf_obj *ocgs = pdf_dict_get(c, ocp, PDF_NAME(OCGs));
        if (!pdf_is_array(c, ocgs))
            ocgs = pdf_dict_put_array(c, ocp, PDF_NAME(OCGs), 4);
        pdf_array_push(c, ocgs, ocg);
        pdf_obj *dd = pdf_dict_get(c, ocp, PDF_NAME(D));
        if (!pdf_is_dict(c, dd))
            dd = pdf_dict_put_dict(c, ocp, PDF_NAME(D), 3);
        pdf_obj *order = pdf_dict_get(c, dd, PDF_NAME(Order));
        if (!pdf_is_array(c, order))
            order = pdf_dict_put_array(c, dd, PDF_NAME(Order), 4);
        pdf_array_push(c, order, ocg);
        pdf_obj *key = visible ? PDF_NAME(ON) : PDF_NAME(OFF);
        pdf_obj *state = pdf_dict_get(c, dd, key);
        if (!pdf_is_array(c, state))
            state = pdf_dict_put_array(c, dd, key, 4);
        pdf_array_push(c, state, ocg);
    });
    const std::string res = "oc" + std::to_string(mImpl->layers.size() + 1);
    mImpl->layers[res] = ocg;
    mImpl->putResource(PDF_NAME(Properties), res, ocg);
    return res;
}

std::string Writer::image(const QImage &picture)
{
    CallGuard g(mImpl->document.impl());
    if (picture.isNull())
        throw PdfError("no picture to add");
    if (mImpl->streamed) {
        // The name is the picture's own; the image it names may be one written before.
        const std::string name = "Im" + std::to_string(++mImpl->images);
        mImpl->streamed->image(picture, name);
        return name;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const size_t row = size_t(w) * 3;
    // The rows without their padding, deflated now: the document then holds only the
    // compressed picture, however many pages a report gets.
    std::vector<unsigned char> packed;
    const unsigned char *samples = rgb.constBits();
    if (size_t(rgb.bytesPerLine()) != row) {
        packed.resize(row * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(packed.data() + size_t(y) * row, rgb.constScanLine(y), row);
        samples = packed.data();
    }
    const size_t length = row * size_t(h);
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] {
        fz_buffer *buf = nullptr;
        fz_compressed_buffer *cbuf = nullptr;
        fz_image *img = nullptr;
        fz_var(buf);
        fz_var(cbuf);
        fz_var(img);
        fz_try(c)
        {
            size_t bound = fz_deflate_bound(c, length);
            buf = fz_new_buffer(c, bound);
            fz_deflate(c, buf->data, &bound, samples, length, FZ_DEFLATE_DEFAULT);
            buf->len = bound;
            fz_trim_buffer(c, buf);
            cbuf = fz_malloc_struct(c, fz_compressed_buffer);
            cbuf->params.type = FZ_IMAGE_FLATE;
            cbuf->params.u.flate.columns = w;
            cbuf->params.u.flate.colors = 3;
            cbuf->params.u.flate.predictor = 1;
            cbuf->params.u.flate.bpc = 8;
            cbuf->buffer = buf;
            buf = nullptr;
            fz_compressed_buffer *owned = cbuf;
            cbuf = nullptr;  // the image owns it from here, whether it is made or not
            img = fz_new_image_from_compressed_buffer(c, w, h, 8, fz_device_rgb(c), 72, 72, 0, 0, nullptr, nullptr,
                                                      owned, nullptr);
            ref = pdf_add_image(c, d, img);
        }
        fz_always(c)
        {
            fz_drop_image(c, img);
            fz_drop_compressed_buffer(c, cbuf);
            fz_drop_buffer(c, buf);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
    return mImpl->adoptResource(PDF_NAME(XObject), "Im", mImpl->images, ref);
}

std::string Writer::form(const PdfRect &bbox, const std::string &content, const PdfMatrix &matrix,
                         const std::string &layerName)
{
    CallGuard g(mImpl->document.impl());
    pdf_obj *ocg = nullptr;
    if (!layerName.empty()) {
        auto it = mImpl->layers.find(layerName);
        if (it == mImpl->layers.end())
            throw PdfError("unknown layer " + layerName);
        ocg = it->second;
    }
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *res = mImpl->resources;
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] {
        pdf_obj *dict = nullptr;
        fz_buffer *buf = nullptr;
        fz_var(dict);
        fz_var(buf);
        fz_try(c)
        {
            dict = pdf_new_dict(c, d, 6);
            pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(XObject));
            pdf_dict_put(c, dict, PDF_NAME(Subtype), PDF_NAME(Form));
            putRect(c, dict, PDF_NAME(BBox), bbox);
            pdf_dict_put_matrix(c, dict, PDF_NAME(Matrix),
                                fz_make_matrix(float(matrix.a), float(matrix.b), float(matrix.c), float(matrix.d),
                                               float(matrix.x), float(matrix.y)));
            pdf_dict_put(c, dict, PDF_NAME(Resources), res);
            if (ocg)
                pdf_dict_put(c, dict, PDF_NAME(OC), ocg);
            buf = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char *>(content.data()),
                                                 content.size());
            ref = pdf_add_stream(c, d, buf, dict, 0);
        }
        fz_always(c)
        {
            fz_drop_buffer(c, buf);
            pdf_drop_obj(c, dict);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
    return mImpl->adoptResource(PDF_NAME(XObject), "Fm", mImpl->forms, ref);
}

int Writer::addPage(const PageSpec &spec)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->restructured)
        throw PdfError("pages cannot be added after saving");
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *res = mImpl->resources;
    const PdfRect &m = spec.mediaBox;
    int index = 0;
    if (mImpl->streamed) {
        if (spec.inheritMediaCropRotate)
            throw PdfError("a page written as it comes cannot inherit its boxes");
        detail::HeldObject page(c);
        detail::mu(c, [&] {
            page.obj = pdf_new_dict(c, d, 8);
            if (!spec.omitMediaBox)
                putRect(c, page.obj, PDF_NAME(MediaBox), m);  // as written, unnormalised
            if (spec.cropBox)
                putRect(c, page.obj, PDF_NAME(CropBox), *spec.cropBox);
            if (spec.bleedBox)
                putRect(c, page.obj, PDF_NAME(BleedBox), *spec.bleedBox);
            if (spec.trimBox)
                putRect(c, page.obj, PDF_NAME(TrimBox), *spec.trimBox);
            if (spec.artBox)
                putRect(c, page.obj, PDF_NAME(ArtBox), *spec.artBox);
            if (spec.rotate)
                pdf_dict_put_int(c, page.obj, PDF_NAME(Rotate), *spec.rotate);
            pdf_dict_put(c, page.obj, PDF_NAME(Resources), res);
        });
        return mImpl->streamed->addPage(page.obj, spec.content);
    }
    detail::mu(c, [&] {
        fz_buffer *buf = nullptr;
        pdf_obj *page = nullptr;
        fz_var(buf);
        fz_var(page);
        fz_try(c)
        {
            buf = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char *>(spec.content.data()),
                                                 spec.content.size());
            page = pdf_add_page(c, d, fz_make_rect(float(m.Left), float(m.Bottom), float(m.Right), float(m.Top)), 0,
                                res, buf);
            putRect(c, page, PDF_NAME(MediaBox), m);  // as written, unnormalised
            if (spec.cropBox)
                putRect(c, page, PDF_NAME(CropBox), *spec.cropBox);
            if (spec.bleedBox)
                putRect(c, page, PDF_NAME(BleedBox), *spec.bleedBox);
            if (spec.trimBox)
                putRect(c, page, PDF_NAME(TrimBox), *spec.trimBox);
            if (spec.artBox)
                putRect(c, page, PDF_NAME(ArtBox), *spec.artBox);
            if (spec.rotate)
                pdf_dict_put_int(c, page, PDF_NAME(Rotate), *spec.rotate);
            else
                pdf_dict_del(c, page, PDF_NAME(Rotate));
            if (spec.omitMediaBox)
                pdf_dict_del(c, page, PDF_NAME(MediaBox));
            pdf_insert_page(c, d, -1, page);
            index = pdf_count_pages(c, d) - 1;
        }
        fz_always(c)
        {
            pdf_drop_obj(c, page);
            fz_drop_buffer(c, buf);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
    if (spec.inheritMediaCropRotate)
        mImpl->inheriting.push_back(index);
    return index;
}

void Writer::addAnnotation(int page, const AnnotationSpec &a)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->streamed)
        throw PdfError("pages written as they come take no annotations");
    mImpl->document.impl().checkPage(page);
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    static const char *const markup[] = {"Highlight", "Underline", "StrikeOut", "Squiggly"};
    bool quads = false;
    for (const char *m : markup)
        quads = quads || a.subtype == m;
    detail::mu(c, [&] {
        pdf_obj *pageObj = pdf_lookup_page_obj(c, d, page);
        pdf_obj *annots = pdf_dict_get(c, pageObj, PDF_NAME(Annots));
        if (!pdf_is_array(c, annots))
            annots = pdf_dict_put_array(c, pageObj, PDF_NAME(Annots), 2);
        pdf_obj *dict = a.direct ? pdf_new_dict(c, d, 10) : pdf_add_new_dict(c, d, 10);
        pdf_obj *popup = nullptr;
        fz_var(popup);
        fz_try(c)
        {
            pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Annot));
            pdf_dict_put_name(c, dict, PDF_NAME(Subtype), a.subtype.c_str());
            putRect(c, dict, PDF_NAME(Rect), a.rect);
            pdf_dict_put_int(c, dict, PDF_NAME(F), a.flags);
            if (a.color)
                putColor(c, dict, PDF_NAME(C), *a.color);
            if (a.interiorColor)
                putColor(c, dict, PDF_NAME(IC), *a.interiorColor);
            if (!a.contents.empty())
                pdf_dict_put_text_string(c, dict, PDF_NAME(Contents), a.contents.c_str());
            if (a.modDate)
                pdf_dict_put_string(c, dict, PDF_NAME(M), a.modDate->data(), a.modDate->size());
            if (!a.author.empty())
                pdf_dict_put_text_string(c, dict, PDF_NAME(T), a.author.c_str());
            if (quads) {
                const PdfRect &r = a.rect;
                pdf_obj *q = pdf_dict_put_array(c, dict, PDF_NAME(QuadPoints), 8);
                const double pts[8] = {r.Left, r.Top, r.Right, r.Top, r.Left, r.Bottom, r.Right, r.Bottom};
                for (double p : pts)
                    pdf_array_push_real(c, q, p);
            }
            pdf_dict_put(c, dict, PDF_NAME(P), pageObj);
            pdf_array_push(c, annots, dict);
            if (a.popup && !a.direct) {
                popup = pdf_add_new_dict(c, d, 6);
                pdf_dict_put(c, popup, PDF_NAME(Type), PDF_NAME(Annot));
                pdf_dict_put(c, popup, PDF_NAME(Subtype), PDF_NAME(Popup));
                putRect(c, popup, PDF_NAME(Rect), *a.popup);
                pdf_dict_put(c, popup, PDF_NAME(Parent), dict);
                pdf_dict_put(c, popup, PDF_NAME(P), pageObj);
                pdf_dict_put(c, dict, PDF_NAME(Popup), popup);
                pdf_array_push(c, annots, popup);
            }
        }
        fz_always(c)
        {
            pdf_drop_obj(c, popup);
            pdf_drop_obj(c, dict);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
}

void Writer::setInfo(const std::string &key, const std::string &value)
{
    CallGuard g(mImpl->document.impl());
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    detail::mu(c, [&] {
        pdf_obj *trailer = pdf_trailer(c, d);
        pdf_obj *info = pdf_dict_get(c, trailer, PDF_NAME(Info));
        if (!pdf_is_dict(c, info)) {
            info = pdf_add_new_dict(c, d, 6);
            pdf_dict_put_drop(c, trailer, PDF_NAME(Info), info);
        }
        pdf_obj *k = pdf_new_name(c, key.c_str());
        fz_try(c) { pdf_dict_put_text_string(c, info, k, value.c_str()); }
        fz_always(c) { pdf_drop_obj(c, k); }
        fz_catch(c) { fz_rethrow(c); }
    });
}

void Writer::streamTo(const std::string &path, const StreamOptions &options)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->streamed)
        throw PdfError("the document already goes to a file");
    if (mImpl->document.impl().countPages() > 0)
        throw PdfError("a document with pages cannot go to a file page by page");
    Impl *impl = mImpl.get();
    mImpl->streamed = std::make_unique<detail::StreamedPages>(
        impl->ctx(), impl->doc(), path, options, [impl](const std::string &name, int num) { impl->nameImage(name, num); });
}

void Writer::finishStream()
{
    CallGuard g(mImpl->document.impl());
    if (!mImpl->streamed)
        throw PdfError("the document does not go to a file page by page");
    mImpl->streamed->finish();
}

void Writer::save(const std::string &path, const SaveOptions &options)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->streamed)
        throw PdfError("a document written page by page is ended with finishStream");
    if (!mImpl->restructured) {
        for (int index : mImpl->inheriting)
            mImpl->moveBoxesToOwnNode(index);
        mImpl->restructured = true;
    }
    pdf_write_options o = pdf_default_write_options;
    o.do_compress = options.compress ? 1 : 0;
    o.do_compress_images = options.compress ? 1 : 0;
    o.do_compress_fonts = options.compress ? 1 : 0;
    o.do_garbage = 1;
    if (!options.userPassword.empty() || !options.ownerPassword.empty()) {
        if (options.userPassword.size() >= sizeof o.upwd_utf8 || options.ownerPassword.size() >= sizeof o.opwd_utf8)
            throw PdfError("password too long");
        o.do_encrypt = PDF_ENCRYPT_AES_256;
        o.permissions = -1;
        std::snprintf(o.upwd_utf8, sizeof o.upwd_utf8, "%s", options.userPassword.c_str());
        std::snprintf(o.opwd_utf8, sizeof o.opwd_utf8, "%s",
                      (options.ownerPassword.empty() ? options.userPassword : options.ownerPassword).c_str());
    }
    mImpl->document.impl().saveWith(path, o);
}

std::string Writer::winAnsiLiteral(const std::string &utf8)
{
    std::string s = "(";
    for (char32_t u : utf32(utf8)) {
        int b = fz_windows_1252_from_unicode(int(u));
        if (b < 0)
            b = '?';
        if (b == '(' || b == ')' || b == '\\') {
            s += '\\';
            s += char(b);
        } else if (b < 32 || b > 126) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", unsigned(b) & 0xFFu);
            s += esc;
        } else {
            s += char(b);
        }
    }
    s += ')';
    return s;
}

std::string Writer::number(double value)
{
    return num(value);
}

std::string Writer::textLine(const std::string &fontName, double size, double x, double y, const std::string &utf8)
{
    return "BT /" + fontName + " " + num(size) + " Tf " + num(x) + " " + num(y) + " Td " + winAnsiLiteral(utf8) +
           " Tj ET\n";
}

double Writer::textWidth(const std::string &base14Name, double size, const std::string &utf8)
{
    double total = 0;
    for (double a : textAdvances(base14Name, size, utf8))
        total += a;
    return total;
}

std::vector<double> Writer::textAdvances(const std::string &base14Name, double size, const std::string &utf8)
{
    CallGuard g(mImpl->document.impl());
    fz_context *c = mImpl->ctx();
    const std::u32string text = utf32(utf8);
    const char32_t *chars = text.data();
    const size_t n = text.size();
    std::vector<double> advances(n, 0.0);
    double *out = advances.data();
    detail::mu(c, [&] {
        fz_font *f = fz_new_base14_font(c, base14Name.c_str());
        fz_try(c)
        {
            for (size_t i = 0; i < n; ++i) {
                int u = int(chars[i]);
                if (fz_windows_1252_from_unicode(u) < 0)
                    u = '?';
                out[i] = fz_advance_glyph(c, f, fz_encode_character(c, f, u), 0) * size;
            }
        }
        fz_always(c) { fz_drop_font(c, f); }
        fz_catch(c) { fz_rethrow(c); }
    });
    return advances;
}

}  // namespace pdflib
