#include "platform/pdflib/document/PdfFileObjects.h"

namespace pdflib::detail {

void releaseUnheldFileObjects(fz_context *ctx, pdf_document *doc)
{
    // Incremental sections come first; the library's own pdf_clear_xref goes through
    // them too, which would drop a new object nothing else holds.
    for (int x = doc->num_incremental_sections; x < doc->num_xref_sections; ++x) {
        for (pdf_xref_subsec *sub = doc->xref_sections[x].subsec; sub; sub = sub->next) {
            for (int e = 0; e < sub->len; ++e) {
                pdf_xref_entry &entry = sub->table[e];
                if (entry.obj && !entry.stm_buf && pdf_obj_refs(ctx, entry.obj) == 1) {
                    pdf_drop_obj(ctx, entry.obj);
                    entry.obj = nullptr;
                }
            }
        }
    }
}

int objectStreamOf(fz_context *ctx, pdf_document *doc, int num)
{
    if (num <= 0 || num >= pdf_xref_len(ctx, doc))
        return 0;
    const pdf_xref_entry *e = pdf_get_xref_entry(ctx, doc, num);
    return e && e->type == 'o' ? int(e->ofs) : 0;
}

}  // namespace pdflib::detail
