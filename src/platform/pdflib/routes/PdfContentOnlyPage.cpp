#include "platform/pdflib/routes/PdfContentOnlyPage.h"
#include "platform/pdflib/document/PdfPageIndex.h"
#include "platform/pdflib/routes/PdfPageScans.h"
#include "platform/pdflib/routes/PdfRoutes.h"

namespace pdflib::detail {

namespace {

thread_local int tContentOnly = 0;

}  // namespace

pdf_page *loadContentOnlyPage(fz_context *ctx, pdf_document *doc, int index)
{
    pdf_page *page = nullptr;
    fz_var(page);
    ++tContentOnly;
    fz_try(ctx)
    {
        answerPageScans(ctx, doc, index);
        showIndexedPage(ctx, doc, index);  // the load's own lookup takes no route
        page = pdf_load_page(ctx, doc, index);
    }
    fz_always(ctx) { --tContentOnly; }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return page;
}

pdf_page *loadPageWithAnnotations(fz_context *ctx, pdf_document *doc, int index)
{
    answerPageScans(ctx, doc, index);
    showIndexedPage(ctx, doc, index);
    pdf_page *page = pdf_load_page(ctx, doc, index);
    // A page that holds no annotation of its own although its list names some was
    // opened for its content (or its list holds only popups and links, which a second
    // read passes over again).
    fz_try(ctx)
    {
        pdf_obj *annots = pdf_dict_get(ctx, page->obj, PDF_NAME(Annots));
        if (!page->annots && !page->widgets && pdf_array_len(ctx, annots) > 0)
            loadAnnotationsUnlessContentOnly(ctx, page, annots);
    }
    fz_catch(ctx)
    {
        fz_drop_page(ctx, &page->super);
        fz_rethrow(ctx);
    }
    return page;
}

void loadAnnotationsUnlessContentOnly(fz_context *ctx, pdf_page *page, pdf_obj *annots)
{
    if (tContentOnly)
        return;
    __real_pdf_load_annots(ctx, page, annots);
}

fz_link *loadLinksUnlessContentOnly(fz_context *ctx, pdf_document *doc, pdf_page *page, pdf_obj *annots, int pagenum,
                                    fz_matrix page_ctm)
{
    if (tContentOnly)
        return nullptr;
    return __real_pdf_load_link_annots(ctx, doc, page, annots, pagenum, page_ctm);
}

}  // namespace pdflib::detail
