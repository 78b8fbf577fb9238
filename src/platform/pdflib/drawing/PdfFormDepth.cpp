#include "platform/pdflib/drawing/PdfFormDepth.h"

namespace pdflib::detail {

namespace {

// Forms looked at for one page: enough for every page of ordinary files, and the walk
// stays a small part of a drawing's work where forms are shared by thousands.
constexpr int kMostFormsLooked = 4096;

struct DepthWalk {
    fz_context *ctx;
    int looked = 0;
    // The resources of the chain walked, the page's first. A form whose resources lie on
    // it adds nothing the walk has not seen: many files give the page and all its forms
    // one dictionary that names every form, and a form that draws itself is left out.
    pdf_obj *path[kDeepForms + 2] = {};
    int depth = 0;
};

bool deeper(DepthWalk &w, pdf_obj *resources, int levels);

// Whether the form `form` starts a chain of more than `levels` forms.
bool formDeeper(DepthWalk &w, pdf_obj *form, int levels)
{
    fz_context *ctx = w.ctx;
    if (!pdf_is_stream(ctx, form) || !pdf_name_eq(ctx, pdf_dict_get(ctx, form, PDF_NAME(Subtype)), PDF_NAME(Form)))
        return false;
    if (levels <= 0)
        return true;
    if (++w.looked > kMostFormsLooked)
        return false;
    pdf_obj *resources = pdf_resolve_indirect(ctx, pdf_dict_get(ctx, form, PDF_NAME(Resources)));
    for (int i = 0; i < w.depth; ++i)
        if (w.path[i] == resources)
            return false;
    return deeper(w, resources, levels - 1);
}

bool deeper(DepthWalk &w, pdf_obj *resources, int levels)
{
    fz_context *ctx = w.ctx;
    if (!pdf_is_dict(ctx, resources))
        return false;
    w.path[w.depth++] = resources;
    bool found = false;
    pdf_obj *xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n && !found && w.looked <= kMostFormsLooked; ++i)
        found = formDeeper(w, pdf_dict_get_val(ctx, xobjects, i), levels);
    pdf_obj *states = pdf_dict_get(ctx, resources, PDF_NAME(ExtGState));
    for (int i = 0, n = pdf_dict_len(ctx, states); i < n && !found && w.looked <= kMostFormsLooked; ++i) {
        pdf_obj *mask = pdf_dict_get(ctx, pdf_dict_get_val(ctx, states, i), PDF_NAME(SMask));
        found = pdf_is_dict(ctx, mask) && formDeeper(w, pdf_dict_get(ctx, mask, PDF_NAME(G)), levels);
    }
    --w.depth;
    return found;
}

}  // namespace

bool formsNestDeeperThan(fz_context *ctx, pdf_obj *page, int levels)
{
    DepthWalk w{ctx};
    if (levels > kDeepForms)
        levels = kDeepForms;
    return deeper(w, pdf_resolve_indirect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources))), levels);
}

}  // namespace pdflib::detail
