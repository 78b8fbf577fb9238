// The source's optional-content list copied into the destination through the graft map
// that copies its pages.
#include "platform/pdflib/document/PdfGraft.h"
#include "platform/pdflib/context/PdfReadNote.h"

namespace pdflib::detail {

namespace {

void appendArray(fz_context *ctx, pdf_obj *dstDict, pdf_obj *key, pdf_obj *srcArray)
{
    if (!pdf_is_array(ctx, srcArray))
        return;
    pdf_obj *dst = pdf_dict_get(ctx, dstDict, key);
    if (!pdf_is_array(ctx, dst))
        dst = pdf_dict_put_array(ctx, dstDict, key, pdf_array_len(ctx, srcArray));
    for (int i = 0, n = pdf_array_len(ctx, srcArray); i < n; ++i)
        pdf_array_push(ctx, dst, pdf_array_get(ctx, srcArray, i));
}

}  // namespace

// The groups hang off the page resources and come along with the page; the
// document's list of them must go through the same map, or they would be copied
// twice and switching a layer would change nothing.
int graftLayers(fz_context *ctx, GraftMap &m)
{
    pdf_obj *srcOcp = pdf_dict_getp(ctx, pdf_trailer(ctx, m.src), "Root/OCProperties");
    if (!pdf_is_dict(ctx, srcOcp))
        return 0;
    // Counted whatever the source holds already parsed: the copy grows with the file's
    // layers, as a read of them does.
    noteDocumentRead("graftLayers");
    pdf_obj *copy = graftValue(ctx, m, srcOcp);
    if (!copy)
        return 0;
    fz_try(ctx)
    {
        graftDrain(ctx, m);
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, m.dst), PDF_NAME(Root));
        pdf_obj *dstOcp = pdf_dict_get(ctx, root, PDF_NAME(OCProperties));
        if (!pdf_is_dict(ctx, dstOcp)) {
            pdf_dict_put(ctx, root, PDF_NAME(OCProperties), copy);
        } else {
            appendArray(ctx, dstOcp, PDF_NAME(OCGs), pdf_dict_get(ctx, copy, PDF_NAME(OCGs)));
            pdf_obj *dd = pdf_dict_get(ctx, dstOcp, PDF_NAME(D));
            if (!pdf_is_dict(ctx, dd))
                dd = pdf_dict_put_dict(ctx, dstOcp, PDF_NAME(D), 4);
            pdf_obj *sd = pdf_dict_get(ctx, copy, PDF_NAME(D));
            appendArray(ctx, dd, PDF_NAME(Order), pdf_dict_get(ctx, sd, PDF_NAME(Order)));
            appendArray(ctx, dd, PDF_NAME(ON), pdf_dict_get(ctx, sd, PDF_NAME(ON)));
            appendArray(ctx, dd, PDF_NAME(OFF), pdf_dict_get(ctx, sd, PDF_NAME(OFF)));
        }
    }
    fz_always(ctx) { pdf_drop_obj(ctx, copy); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return 1;
}

}  // namespace pdflib::detail
