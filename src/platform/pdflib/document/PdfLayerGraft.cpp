// The source's optional-content list copied into the destination through the graft map
// that copies its pages.
#include "platform/pdflib/document/PdfGraft.h"
#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfLayerTable.h"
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

// Copies the groups of the source's list first, one object stream after the other,
// letting go of the source's groups that nothing holds after each: copied with the list,
// 10,000 groups of long names were read at once and held until the copy's end, 655 MB.
// A bare group the source's table read is copied from the table, unread: every working
// document read all the names of a file whose table was made once for all.
void copyGroupsByStream(fz_context *ctx, GraftMap &m, pdf_obj *ocgs, const LayerTable *srcTable)
{
    const int n = pdf_array_len(ctx, ocgs);
    if (n <= 0)
        return;
    int *order = static_cast<int *>(fz_malloc(ctx, sizeof(int) * 2 * size_t(n)));  // its stream, its index
    fz_try(ctx)
    {
        for (int i = 0; i < n; ++i) {
            pdf_obj *g = pdf_array_get(ctx, ocgs, i);
            order[2 * i] = pdf_is_indirect(ctx, g) ? objectStreamOf(ctx, m.src, pdf_to_num(ctx, g)) : 0;
            order[2 * i + 1] = i;
        }
        qsort(order, size_t(n), sizeof(int) * 2, [](const void *a, const void *b) {
            const int *x = static_cast<const int *>(a), *y = static_cast<const int *>(b);
            return x[0] != y[0] ? (x[0] < y[0] ? -1 : 1) : (x[1] < y[1] ? -1 : x[1] > y[1]);
        });
        for (int k = 0; k < n; ++k) {
            pdf_obj *g = pdf_array_get(ctx, ocgs, order[2 * k + 1]);
            if (!pdf_is_indirect(ctx, g))
                continue;
            if (pdf_obj *copy = bareGroupCopy(ctx, srcTable, m.dst, g)) {
                int taken = 0;
                fz_try(ctx) { taken = graftTake(ctx, m, pdf_to_num(ctx, g), copy); }
                fz_always(ctx) { pdf_drop_obj(ctx, copy); }
                fz_catch(ctx) { fz_rethrow(ctx); }
                if (taken)
                    continue;
            }
            countGroupRead();
            pdf_drop_obj(ctx, graftValue(ctx, m, g));
            graftDrain(ctx, m);
            if (order[2 * k] != 0 && (k + 1 == n || order[2 * k + 2] != order[2 * k]) && !pdf_was_repaired(ctx, m.src))
                releaseUnheldGroups(ctx, m.src, ocgs);
        }
    }
    fz_always(ctx) { fz_free(ctx, order); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

// The groups hang off the page resources and come along with the page; the
// document's list of them must go through the same map, or they would be copied
// twice and switching a layer would change nothing.
int graftLayers(fz_context *ctx, GraftMap &m, bool letGoOfSource, const LayerTable *srcTable)
{
    pdf_obj *srcOcp = pdf_dict_getp(ctx, pdf_trailer(ctx, m.src), "Root/OCProperties");
    if (!pdf_is_dict(ctx, srcOcp))
        return 0;
    // Counted whatever the source holds already parsed: the copy grows with the file's
    // layers, as a read of them does.
    noteDocumentRead("graftLayers");
    if (letGoOfSource) {
        // Kept: the catalog that holds the list may be let go meanwhile.
        pdf_obj *ocgs = pdf_keep_obj(ctx, pdf_dict_get(ctx, srcOcp, PDF_NAME(OCGs)));
        fz_try(ctx) { copyGroupsByStream(ctx, m, ocgs, srcTable); }
        fz_always(ctx) { pdf_drop_obj(ctx, ocgs); }
        fz_catch(ctx) { fz_rethrow(ctx); }
        srcOcp = pdf_dict_getp(ctx, pdf_trailer(ctx, m.src), "Root/OCProperties");
    }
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
