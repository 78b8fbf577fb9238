// The layers a page uses, read without running the content through the interpreter.
//
// A page change asks which layers the page uses. Interpreting the content for that
// costs about as much as a third of rendering it (every number parsed, every operator
// dispatched), while the answer only depends on a few operators: `/OC /Name BDC`, and
// `Do` of forms (whose content counts too) and of pictures with an /OC of their own.
// The quick scan tokenizes the decoded streams, collects those names and resolves each
// distinct one once. It answers only for content it is sure the interpreter reads the
// same way: anything it does not fully understand (an unknown operator, an inline
// picture, odd operands, a missing resource, a form drawing itself, any message of the
// library while it reads) makes it give up, and the content parser answers as before,
// with its log lines.
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/drawing/PdfContentAtOnce.h"
#include "platform/pdflib/drawing/PdfContentScanner.h"
#include "platform/pdflib/document/PdfLayerGroups.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pdflib {

namespace {

using detail::ContentScanner;
using detail::ScanStep;
using detail::StreamNeeds;

// As the content parser: a form nested deeper is not read there, so the scan gives up.
constexpr int kMaxFormDepth = 32;

// A library stream owned for the time of the scan.
struct Stream {
    fz_context *ctx = nullptr;
    fz_stream *stm = nullptr;
    Stream(fz_context *c, fz_stream *s) : ctx(c), stm(s) {}
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;
    ~Stream() { fz_drop_stream(ctx, stm); }
};

// Content decoded at once up to this size; longer content is decoded a piece at a
// time, so it is read while in the cache.
constexpr size_t kMaxAtOnce = 64 * 1024 * 1024;
constexpr size_t kPiece = 64 * 1024;
constexpr size_t kMaxToken = 8 * 1024 * 1024;  // a longer string or array operand is left to the parser

// Thrown inside the walk when the scan gives up.
struct Unsure {};

class Walk {
public:
    Walk(fz_context *ctx, pdf_obj *ocgs) : mCtx(ctx), mOcgs(ocgs) {}

    // The content of a page (a stream or an array of streams) or of a form, with the
    // resources it runs with; read as the interpreter reads it (parts joined by a space).
    void content(pdf_obj *contents, pdf_obj *resources)
    {
        bool readable = false;
        detail::mu(mCtx, [&] {
            readable = pdf_is_stream(mCtx, contents) || (pdf_is_array(mCtx, contents) && pdf_array_len(mCtx, contents) > 0);
        });
        if (!readable)
            throw Unsure{};
        StreamNeeds needs;
        ContentScanner scanner(needs);
        if (std::optional<detail::DecodedContent> decoded =
                detail::decodeContentAtOnce(mCtx, contents, ContentScanner::kSlack, kMaxAtOnce)) {
            unsigned char *const bytes = decoded->bytes.get();
            std::memset(bytes + decoded->size, ContentScanner::kSentinel, ContentScanner::kSlack);
            size_t used = 0;
            if (scanner.feed(bytes, decoded->size, true, used) != ScanStep::Done)
                throw Unsure{};
        } else {
            fz_stream *opened = nullptr;
            detail::mu(mCtx, [&] { opened = pdf_open_contents_stream(mCtx, pdf_get_bound_document(mCtx, contents), contents); });
            const Stream stream(mCtx, opened);
            const auto read = [&](unsigned char *to, size_t n) {
                size_t got = 0;
                detail::mu(mCtx, [&] { got = fz_read(mCtx, stream.stm, to, n); });
                return got;
            };
            if (detail::scanStream(scanner, read, kPiece, kMaxToken) != ScanStep::Done)
                throw Unsure{};
        }
        resolve(needs, resources);
    }

    std::set<int> handles;  // the layers met (indices in /OCProperties/OCGs)

private:
    void groups(pdf_obj *oc)
    {
        int64_t found[detail::kMaxOcGroups];
        int n = 0;
        detail::mu(mCtx, [&] { n = detail::ocGroupHandles(mCtx, mOcgs, oc, found); });
        for (int i = 0; i < n; ++i)
            if (found[i] >= 0 && found[i] <= INT32_MAX)
                handles.insert(int(found[i]));
    }

    // The entry `name` of the resource category `category`, or null.
    pdf_obj *resource(pdf_obj *resources, pdf_obj *category, const std::string &name)
    {
        pdf_obj *obj = nullptr;
        detail::mu(mCtx, [&] { obj = pdf_dict_gets(mCtx, pdf_dict_get(mCtx, resources, category), name.c_str()); });
        return obj;
    }

    void resolve(const StreamNeeds &needs, pdf_obj *resources)
    {
        for (const std::string &name : needs.marks)
            if (pdf_obj *oc = resource(resources, PDF_NAME(Properties), name))
                groups(oc);  // a name the resources lack marks no layer, as in the interpreter
        for (const std::string &name : needs.extGStates) {
            pdf_obj *gs = resource(resources, PDF_NAME(ExtGState), name);
            bool transfer = false;
            if (gs)
                detail::mu(mCtx, [&] {
                    transfer = pdf_dict_get(mCtx, gs, PDF_NAME(TR)) || pdf_dict_get(mCtx, gs, PDF_NAME(TR2));
                });
            if (!gs || transfer)  // the interpreter complains of both
                throw Unsure{};
        }
        for (const std::string &name : needs.patterns) {
            pdf_obj *pattern = resource(resources, PDF_NAME(Pattern), name);
            int type = 0;
            if (pattern)
                detail::mu(mCtx, [&] { type = pdf_dict_get_int(mCtx, pattern, PDF_NAME(PatternType)); });
            if (type != 1 && type != 2)
                throw Unsure{};
        }
        for (const std::string &name : needs.xobjects)
            xobject(resource(resources, PDF_NAME(XObject), name), resources);
        // A font the resources lack is shown in a stand-in, which marks no layer; the
        // interpreter says so, and the parser answers then.
        for (const std::string &name : needs.fonts)
            if (pdf_obj *font = resource(resources, PDF_NAME(Font), name))
                type3(font, resources);
    }

    // The glyphs of a Type 3 font are content of their own, run wherever the font shows:
    // a layer marked in one shows with the text. All its glyphs are read, whichever the
    // strings use, as a glyph may show a layer no other content does.
    void type3(pdf_obj *font, pdf_obj *resources)
    {
        bool isType3 = false;
        pdf_obj *procs = nullptr, *own = nullptr;
        int count = 0;
        detail::mu(mCtx, [&] {
            isType3 = pdf_name_eq(mCtx, pdf_dict_get(mCtx, font, PDF_NAME(Subtype)), PDF_NAME(Type3));
            procs = pdf_dict_get(mCtx, font, PDF_NAME(CharProcs));
            own = pdf_dict_get(mCtx, font, PDF_NAME(Resources));
            count = pdf_is_dict(mCtx, procs) ? pdf_dict_len(mCtx, procs) : 0;
        });
        if (!isType3)
            return;
        pdf_obj *glyphResources = own ? own : resources;
        if (!mFontsRead.insert({font, glyphResources}).second)
            return;
        // A glyph that shows its own font again, or fonts nested past the parser's depth.
        if (mGlyphDepth >= kMaxFormDepth)
            throw Unsure{};
        ++mGlyphDepth;
        for (int i = 0; i < count; ++i) {
            pdf_obj *proc = nullptr;
            detail::mu(mCtx, [&] { proc = pdf_dict_get_val(mCtx, procs, i); });
            content(proc, glyphResources);
        }
        --mGlyphDepth;
    }

public:
    // The Type 3 fonts of `resources` and of the forms they hold, read for their marks
    // whether the content shows them or not: the parser, which answers where the scan
    // gives up, does not run glyphs. A glyph that cannot be read adds nothing.
    void type3FontsOf(pdf_obj *resources, int depth = 0)
    {
        if (!resources || depth > kMaxFormDepth || !mResourcesSwept.insert(resources).second)
            return;
        const auto each = [&](pdf_obj *category, const std::function<void(pdf_obj *)> &visit) {
            pdf_obj *dict = nullptr;
            int n = 0;
            detail::mu(mCtx, [&] {
                dict = pdf_dict_get(mCtx, resources, category);
                n = pdf_is_dict(mCtx, dict) ? pdf_dict_len(mCtx, dict) : 0;
            });
            for (int i = 0; i < n; ++i) {
                pdf_obj *value = nullptr;
                detail::mu(mCtx, [&] { value = pdf_dict_get_val(mCtx, dict, i); });
                visit(value);
            }
        };
        each(PDF_NAME(Font), [&](pdf_obj *font) {
            try {
                type3(font, resources);
            } catch (const Unsure &) {
            } catch (const PdfError &) {
            }
        });
        each(PDF_NAME(XObject), [&](pdf_obj *xobj) {
            pdf_obj *own = nullptr;
            detail::mu(mCtx, [&] {
                if (pdf_name_eq(mCtx, pdf_dict_get(mCtx, xobj, PDF_NAME(Subtype)), PDF_NAME(Form)))
                    own = pdf_dict_get(mCtx, xobj, PDF_NAME(Resources));
            });
            type3FontsOf(own, depth + 1);
        });
    }

private:

    void xobject(pdf_obj *xobj, pdf_obj *resources)
    {
        if (!xobj)
            throw Unsure{};
        bool form = false, image = false, stream = false;
        int num = 0;
        pdf_obj *oc = nullptr, *own = nullptr;
        detail::mu(mCtx, [&] {
            pdf_obj *subtype = pdf_dict_get(mCtx, xobj, PDF_NAME(Subtype));
            form = pdf_name_eq(mCtx, subtype, PDF_NAME(Form)) && !pdf_dict_get(mCtx, xobj, PDF_NAME(Subtype2));
            image = pdf_name_eq(mCtx, subtype, PDF_NAME(Image));
            stream = pdf_is_stream(mCtx, xobj);
            num = pdf_to_num(mCtx, xobj);
            oc = pdf_dict_get(mCtx, xobj, PDF_NAME(OC));
            own = pdf_dict_get(mCtx, xobj, PDF_NAME(Resources));
        });
        if (image) {
            // The interpreter loads every picture it draws; one that fails to load changes its course.
            if (mImages.insert(num).second)
                detail::mu(mCtx, [&] { fz_drop_image(mCtx, pdf_load_image(mCtx, pdf_get_bound_document(mCtx, xobj), xobj)); });
            if (oc)
                groups(oc);
            return;
        }
        if (!form || !stream || num <= 0)
            throw Unsure{};
        // A form drawing itself, or nested deeper than the parser goes, is left to the parser.
        if (int(mForms.size()) >= kMaxFormDepth || std::find(mForms.begin(), mForms.end(), num) != mForms.end())
            throw Unsure{};
        pdf_obj *formResources = own ? own : resources;
        if (!mFormsRead.insert({num, formResources}).second)
            return;  // read already with these resources: it adds nothing new
        if (oc)
            groups(oc);
        mForms.push_back(num);
        content(xobj, formResources);
        mForms.pop_back();
    }

    fz_context *mCtx;
    pdf_obj *mOcgs;
    std::vector<int> mForms;  // the forms being read, innermost last
    std::set<std::pair<int, pdf_obj *>> mFormsRead;
    std::set<std::pair<pdf_obj *, pdf_obj *>> mFontsRead;
    std::set<pdf_obj *> mResourcesSwept;
    int mGlyphDepth = 0;
    std::set<int> mImages;
};

struct LayerCollector : ContentHandler {
    std::set<int> handles;
    void beginLayer(int64_t handle) override
    {
        if (handle >= 0 && handle <= INT32_MAX)
            handles.insert(int(handle));
    }
};

}  // namespace

std::vector<int> Document::layersUsed(int index, bool *quick) const
{
    WorkGate::pass(GatedWork::Layers);
    CallGuard g(*mImpl, CallGuard::kReads);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    pdf_obj *ocgs = nullptr, *resources = nullptr, *contents = nullptr;
    int groups = 0;
    detail::mu(ctx, [&] {
        ocgs = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/OCProperties/OCGs");
        groups = pdf_is_array(ctx, ocgs) ? pdf_array_len(ctx, ocgs) : 0;
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        fz_flush_warnings(ctx);  // a repeat of an earlier warning must not pass unseen below
    });
    if (quick)
        *quick = true;
    // Without groups no mark can name one: the content need not be read.
    if (groups == 0 || !contents)
        return {};

    int messages = 0;
    const MessageHandler counter = [&messages](MessageKind, const std::string &) { ++messages; };
    std::optional<std::set<int>> found;
    {
        MessageScope scope(&counter);
        try {
            Walk walk(ctx, ocgs);
            walk.content(contents, resources);
            found = std::move(walk.handles);
        } catch (const Unsure &) {
        } catch (const PdfError &) {
        }
    }
    std::vector<int> used;
    if (found && messages == 0) {
        used.assign(found->begin(), found->end());
    } else {
        if (quick)
            *quick = false;
        LayerCollector collector;
        parseContent(index, collector);
        std::set<int> handles = std::move(collector.handles);
        try {
            Walk glyphs(ctx, ocgs);
            glyphs.type3FontsOf(resources);
            handles.insert(glyphs.handles.begin(), glyphs.handles.end());
        } catch (const PdfError &) {
            // Resources the library cannot read: the parser's answer stands.
        }
        used.assign(handles.begin(), handles.end());
    }
    // In a one-page document (the working document holds the open page alone) this
    // is also which layers have content: the viewer asks that next, after every page change.
    if (pageCount() == 1 && !mImpl->layerUse) {
        const int count = layerCount();
        std::vector<bool> hasContent(size_t(std::max(count, 0)), false);
        for (const int h : used)
            if (h < count)
                hasContent[size_t(h)] = true;
        mImpl->layerUse = std::move(hasContent);
    }
    return used;
}

}  // namespace pdflib
