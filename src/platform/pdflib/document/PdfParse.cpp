#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/document/PdfLayerGroups.h"
#include "platform/pdflib/routes/PdfPictureReads.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pdflib {

using detail::kMaxOcGroups;
using detail::ocGroupHandles;

namespace {

constexpr int kMaxFormDepth = 32;

struct ParseState {
    ContentHandler *handler = nullptr;
    pdf_obj *ocgs = nullptr;  // /OCProperties/OCGs, borrowed
    fz_matrix ctm = fz_identity;
    std::vector<fz_matrix> saved;     // q/Q
    std::vector<int> markBegins;      // per BDC/BMC level: beginLayer calls made
    std::vector<int> forms;           // object numbers of the forms being run
    std::vector<pdf_obj *> resources; // the resources of the page, then of each form being run (borrowed)
    bool failed = false;
    char message[256] = {0};
};

struct ParseProc {
    pdf_processor super;  // must come first
    ParseState *state;
};

ParseState &stateOf(pdf_processor *p) { return *reinterpret_cast<ParseProc *>(p)->state; }

// Runs handler code; a C++ failure is remembered and becomes a library error after
// the try block, so no exception crosses the library's frames.
template <class F>
void guarded(fz_context *ctx, ParseState &st, F &&f)
{
    bool failed = false;
    try {
        f();
    } catch (const std::exception &e) {
        failed = true;
        std::snprintf(st.message, sizeof st.message, "%s", e.what());
    } catch (...) {
        failed = true;
        std::snprintf(st.message, sizeof st.message, "%s", "content handler failed");
    }
    if (failed) {
        st.failed = true;
        detail::noteInterruption(ctx);  // thrown into the library's work
        fz_throw(ctx, FZ_ERROR_ABORT, "%s", st.message);
    }
}

// Reports the groups that an /OC entry names; returns how many beginLayer calls it made.
int reportGroups(fz_context *ctx, ParseState &st, pdf_obj *oc)
{
    // A plain array: nothing with a destructor may live in a frame the library can jump over.
    int64_t handles[kMaxOcGroups];
    const int n = ocGroupHandles(ctx, st.ocgs, oc, handles);
    guarded(ctx, st, [&] {
        for (int i = 0; i < n; ++i)
            st.handler->beginLayer(handles[i]);
    });
    return n;
}

void endGroups(fz_context *ctx, ParseState &st, int count)
{
    guarded(ctx, st, [&] {
        for (int i = 0; i < count; ++i)
            st.handler->endLayer();
    });
}

void opQ(fz_context *ctx, pdf_processor *p)
{
    ParseState &st = stateOf(p);
    guarded(ctx, st, [&] { st.saved.push_back(st.ctm); });
}

void opQpop(fz_context *, pdf_processor *p)
{
    ParseState &st = stateOf(p);
    if (!st.saved.empty()) {
        st.ctm = st.saved.back();
        st.saved.pop_back();
    }
}

void opCm(fz_context *, pdf_processor *p, float a, float b, float c, float d, float e, float f)
{
    ParseState &st = stateOf(p);
    st.ctm = fz_concat(fz_make_matrix(a, b, c, d, e, f), st.ctm);
}

void opRe(fz_context *ctx, pdf_processor *p, float x, float y, float w, float h)
{
    ParseState &st = stateOf(p);
    const fz_matrix m = st.ctm;
    double rx, ry, rw, rh;
    if (m.b == 0 && m.c == 0) {
        rx = double(m.a) * x + m.e;
        ry = double(m.d) * y + m.f;
        rw = double(m.a) * w;
        rh = double(m.d) * h;
    } else {
        const fz_rect r = fz_transform_rect(fz_make_rect(std::min(x, x + w), std::min(y, y + h),
                                                         std::max(x, x + w), std::max(y, y + h)),
                                            m);
        rx = r.x0;
        ry = r.y0;
        rw = double(r.x1) - r.x0;
        rh = double(r.y1) - r.y0;
    }
    guarded(ctx, st, [&] { st.handler->rectangle(rx, ry, rw, rh); });
}

void opBDC(fz_context *ctx, pdf_processor *p, const char *tag, pdf_obj *, pdf_obj *cooked)
{
    ParseState &st = stateOf(p);
    int begins = 0;
    if (tag && std::strcmp(tag, "OC") == 0)
        begins = reportGroups(ctx, st, cooked);
    guarded(ctx, st, [&] { st.markBegins.push_back(begins); });
}

void opBMC(fz_context *ctx, pdf_processor *p, const char *)
{
    ParseState &st = stateOf(p);
    guarded(ctx, st, [&] { st.markBegins.push_back(0); });
}

void opEMC(fz_context *ctx, pdf_processor *p)
{
    ParseState &st = stateOf(p);
    if (st.markBegins.empty())
        return;
    const int begins = st.markBegins.back();
    st.markBegins.pop_back();
    endGroups(ctx, st, begins);
}

// A picture with an /OC entry of its own belongs to that layer, with no marked
// content around it.
void opDoImage(fz_context *ctx, pdf_processor *p, const char *name, fz_image *)
{
    ParseState &st = stateOf(p);
    if (st.resources.empty() || !name)
        return;
    pdf_obj *xobj = pdf_dict_gets(ctx, pdf_dict_get(ctx, st.resources.back(), PDF_NAME(XObject)), name);
    pdf_obj *oc = pdf_dict_get(ctx, xobj, PDF_NAME(OC));
    if (oc)
        endGroups(ctx, st, reportGroups(ctx, st, oc));
}

void opDoForm(fz_context *ctx, pdf_processor *p, const char *, pdf_obj *form, pdf_obj *pageResources)
{
    ParseState &st = stateOf(p);
    const int num = pdf_to_num(ctx, form);
    // A form that draws itself, directly or not, would never end.
    if (int(st.forms.size()) >= kMaxFormDepth ||
        (num > 0 && std::find(st.forms.begin(), st.forms.end(), num) != st.forms.end()))
        return;
    pdf_obj *res = pdf_dict_get(ctx, form, PDF_NAME(Resources));
    pdf_obj *formResources = res ? res : pageResources;
    guarded(ctx, st, [&] {
        st.forms.push_back(num);
        st.resources.push_back(formResources);
        st.saved.push_back(st.ctm);  // the form runs inside its own q/Q
    });
    const size_t depth = st.saved.size();
    const size_t marks = st.markBegins.size();
    pdf_obj *oc = pdf_dict_get(ctx, form, PDF_NAME(OC));
    const int begins = oc ? reportGroups(ctx, st, oc) : 0;
    st.ctm = fz_concat(pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix)), st.ctm);
    // Resources first, then the stream (the order the interpreter really takes).
    pdf_process_contents(ctx, p, pdf_get_bound_document(ctx, form), formResources, form, detail::WorkWatch::cookie());
    st.saved.resize(depth);
    st.ctm = st.saved.back();
    st.saved.pop_back();
    while (st.markBegins.size() > marks) {  // unbalanced BDC inside the form
        const int b = st.markBegins.back();
        st.markBegins.pop_back();
        endGroups(ctx, st, b);
    }
    endGroups(ctx, st, begins);
    st.forms.pop_back();
    st.resources.pop_back();
}

}  // namespace

void Document::parseContent(int index, ContentHandler &handler) const
{
    CallGuard g(*mImpl, CallGuard::kReads);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    ParseState st;
    st.handler = &handler;
    st.saved.reserve(16);
    st.markBegins.reserve(16);
    st.forms.reserve(8);
    st.resources.reserve(8);
    ParseState *stp = &st;
    const detail::PicturesUnread unread;  // a picture is known by its name here
    detail::muOnPage(*mImpl->context, mImpl->verdictOf(index), kPageWorkBytes, index, "read", [&] {
        ParseProc *proc = nullptr;
        fz_var(proc);
        fz_try(ctx)
        {
            stp->ocgs = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/OCProperties/OCGs");
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
            pdf_obj *res = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
            pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            stp->resources.push_back(res);  // reserved above: no allocation here
            proc = static_cast<ParseProc *>(pdf_new_processor(ctx, sizeof(ParseProc)));
            proc->state = stp;
            proc->super.op_q = opQ;
            proc->super.op_Q = opQpop;
            proc->super.op_cm = opCm;
            proc->super.op_re = opRe;
            proc->super.op_BDC = opBDC;
            proc->super.op_BMC = opBMC;
            proc->super.op_EMC = opEMC;
            proc->super.op_Do_form = opDoForm;
            proc->super.op_Do_image = opDoImage;
            if (contents)
                pdf_process_contents(ctx, &proc->super, doc, res, contents, detail::WorkWatch::cookie());
            pdf_close_processor(ctx, &proc->super);
        }
        fz_always(ctx) { pdf_drop_processor(ctx, reinterpret_cast<pdf_processor *>(proc)); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    if (st.failed)  // in case the interpreter passed over the handler's failure
        throw PdfError(st.message);
}

}  // namespace pdflib
