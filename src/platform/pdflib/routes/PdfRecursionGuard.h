#pragma once
// Private to the PDF layer: a Type 3 glyph, form, pattern or soft mask that reaches
// itself is refused at once. The library finds a Type 3 font reaching itself only when
// it finds the font it is loading in its cache again, and other content by marks and
// depths it keeps as it goes: what it misses draws without end, each level drawing the
// next one or more times. So every glyph procedure and content stream run on this
// thread is kept on a stack while it runs, and one that is already running there with
// the same resources is not run again: a glyph fails with the library's own error (met
// while its font loads, the library warns and keeps the font without that glyph and
// those after it; met while the page draws, the page fails with it), a content stream
// is left out. A run keeps its note without a try of its own, which would take a level
// of the library's 256 from every form and glyph nested: a run that a failure ended is
// known by its try, closed since (PdfTryStack.h, TryMark), and its note dropped then.
//
// The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

// The library's pdf_run_glyph, unless the same procedure already runs in the same resources.
void runGlyphOnce(fz_context *ctx, pdf_document *doc, pdf_obj *resources, fz_buffer *contents, fz_device *dev,
                  fz_matrix ctm, void *gstate, fz_default_colorspaces *default_cs);
// The library's pdf_process_contents, unless the same stream already runs in the same
// resources. The library's header names the two objects (obj, res), but pdf-interpret.c
// takes them as (rdb, stmobj), the resources first and then the content stream, and
// every caller in the library passes them so.
void processContentsOnce(fz_context *ctx, pdf_processor *proc, pdf_document *doc, pdf_obj *rdb, pdf_obj *stmobj,
                         fz_cookie *cookie);

}  // namespace pdflib::detail
