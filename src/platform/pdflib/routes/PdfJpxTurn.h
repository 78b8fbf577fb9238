#pragma once
// Private to the PDF layer: one JPEG 2000 decode at a time in the process. The library's
// OpenJPEG glue (source/fitz/load-jpx.c, 1.21.1) keeps the context of the decode under
// way in one global pointer, which OpenJPEG's allocation functions read when the library
// is built with its own copy of OpenJPEG, and guards it with FZ_LOCK_FREETYPE on the
// understanding that that lock is one for every context. This layer's locks are each
// context's own (PdfPageBudget.h), so two decodes at once would share the pointer. The
// route of fz_load_jpx (PdfJpxBudget.cpp) takes this turn around the library's decode.
//
// A page waiting for its turn does not count as going on in the process budget
// (PdfProcessBudget.h): the decode that has the turn may wait there for room, and must
// then go on. A stopped page stops waiting.
#include <mupdf/fitz.h>

namespace pdflib::detail {

// Waits for the turn; false (and no turn is had) when the page's render was stopped.
[[nodiscard]] bool takeJpxTurn(fz_context *ctx);
void giveJpxTurn();

}  // namespace pdflib::detail
