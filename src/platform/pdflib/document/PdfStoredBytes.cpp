/*
 * Adds up the /Length values in a page's stream dictionaries; an entry that is not a stream voids
 * the content total but is merely skipped in the form total.
 */
#include "platform/pdflib/document/PdfStoredBytes.h"

#include <algorithm>

namespace pdflib::detail {

namespace {

int64_t lengthOf(fz_context *ctx, pdf_obj *stream)
{
    // A missing /Length reads as 0 and a negative one is raised to 0, so no stream lowers a total.
    return std::max<int64_t>(0, pdf_to_int64(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Length))));
}

}  // namespace

std::optional<int64_t> storedContentBytes(fz_context *ctx, pdf_obj *page)
{
    int64_t total = 0;
    bool known = true;
    const auto add = [&](pdf_obj *stream) {
        // One bad entry is final: lengths 100 and 50 around a null sum to 150, yet the result is
        // none.
        if (pdf_is_stream(ctx, stream))
            total += lengthOf(ctx, stream);
        else
            known = false;
    };
    pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (pdf_is_array(ctx, contents)) {
        for (int i = 0, n = pdf_array_len(ctx, contents); i < n; ++i)
            add(pdf_array_get(ctx, contents, i));
    } else if (contents) {
        add(contents);
    }
    if (!known)
        return std::nullopt;
    return total;
}

int64_t storedFormBytes(fz_context *ctx, pdf_obj *page)
{
    int64_t total = 0;
    pdf_obj *xobjects = pdf_dict_get(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)), PDF_NAME(XObject));
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i) {
        pdf_obj *x = pdf_dict_get_val(ctx, xobjects, i);
        // Forms named only in another form's own resources are not reached, and one listed under
        // two names counts twice.
        if (pdf_is_stream(ctx, x) && pdf_name_eq(ctx, pdf_dict_get(ctx, x, PDF_NAME(Subtype)), PDF_NAME(Form)))
            total += lengthOf(ctx, x);
    }
    return total;
}

}  // namespace pdflib::detail
