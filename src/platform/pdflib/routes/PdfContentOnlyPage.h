#pragma once
// Private to the PDF layer: a page loaded for its content alone. The library's page load
// reads every entry of the page's /Annots into an annotation of its own, makes an
// appearance for each one that has none, and reads the links, for every context that
// loads the page: 50,000 replies in one list cost each context about 200 MB. The
// program draws the pages' annotations itself, over the picture, and reads the page's
// text from its content: such loads leave the annotations and links unread
// (loadContentOnlyPage), through the routes of the library's two readers of them.
//
// The library keeps one page object for each page open in a document and hands it to
// every load of that page while it is open: a load that wants the annotations
// (loadPageWithAnnotations) reads them into a page a content-only load left without.
//
// Both loads answer the library's scan for blending and overprint ahead of it, within
// bounds (PdfPageScans.h).
//
// The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

// pdf_load_page, its annotations and links left unread. Plain C calls: it runs inside
// the library's try like pdf_load_page.
pdf_page *loadContentOnlyPage(fz_context *ctx, pdf_document *doc, int index);
// pdf_load_page with the page's annotations read, also into a page already open
// without them.
pdf_page *loadPageWithAnnotations(fz_context *ctx, pdf_document *doc, int index);

// The library's pdf_load_annots and pdf_load_link_annots, unless a content-only load
// runs on this thread.
void loadAnnotationsUnlessContentOnly(fz_context *ctx, pdf_page *page, pdf_obj *annots);
fz_link *loadLinksUnlessContentOnly(fz_context *ctx, pdf_document *doc, pdf_page *page, pdf_obj *annots, int pagenum,
                                    fz_matrix page_ctm);

}  // namespace pdflib::detail
