#include "platform/pdflib/document/PdfLayerGroups.h"

#include "platform/pdflib/document/PdfLayerTable.h"

namespace pdflib::detail {

namespace {

constexpr int kMaxExpressionDepth = 16;

int64_t layerIndex(fz_context *ctx, pdf_obj *ocgs, pdf_obj *group)
{
    if (!group || !pdf_is_array(ctx, ocgs))
        return -1;
    // Found through the document's table, a group is neither read nor compared with
    // every group before it (PdfLayerTable.h).
    const int64_t listed = tableLayerIndex(ctx, ocgs, group);
    return listed >= -1 ? listed : pdf_array_find(ctx, ocgs, group);
}

// The groups a visibility expression (/VE of a membership dictionary) names:
// [/And|/Or|/Not operand...], each operand a group or an expression.
void expressionGroups(fz_context *ctx, pdf_obj *ocgs, pdf_obj *ve, int64_t *handles, int *n, int depth)
{
    if (depth > kMaxExpressionDepth || *n >= kMaxOcGroups)
        return;
    if (pdf_is_dict(ctx, ve)) {
        handles[(*n)++] = layerIndex(ctx, ocgs, ve);
        return;
    }
    for (int i = 1, len = pdf_array_len(ctx, ve); i < len && *n < kMaxOcGroups; ++i)
        expressionGroups(ctx, ocgs, pdf_array_get(ctx, ve, i), handles, n, depth + 1);
}

}  // namespace

int ocGroupHandles(fz_context *ctx, pdf_obj *ocgs, pdf_obj *oc, int64_t handles[kMaxOcGroups])
{
    int n = 0;
    if (pdf_is_array(ctx, ocgs) && tableLayerIndex(ctx, ocgs, oc) >= -1) {
        handles[n++] = tableLayerIndex(ctx, ocgs, oc);  // a group its document's table read
    } else if (pdf_name_eq(ctx, pdf_dict_get(ctx, oc, PDF_NAME(Type)), PDF_NAME(OCMD))) {
        pdf_obj *members = pdf_dict_get(ctx, oc, PDF_NAME(OCGs));
        if (pdf_is_array(ctx, members)) {
            for (int i = 0, len = pdf_array_len(ctx, members); i < len && n < kMaxOcGroups; ++i)
                handles[n++] = layerIndex(ctx, ocgs, pdf_array_get(ctx, members, i));
        } else if (pdf_is_dict(ctx, members)) {
            handles[n++] = layerIndex(ctx, ocgs, members);
        }
        if (n == 0)  // the expression says more than the list, but the list comes first when both are there
            expressionGroups(ctx, ocgs, pdf_dict_get(ctx, oc, PDF_NAME(VE)), handles, &n, 0);
    } else {
        handles[n++] = layerIndex(ctx, ocgs, oc);
    }
    if (n == 0)
        handles[n++] = -1;
    return n;
}

}  // namespace pdflib::detail
