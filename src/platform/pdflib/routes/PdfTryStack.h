#pragma once
// Private to the PDF layer: the library's own stack of tries (256 levels of fz_try a
// context). Where a reading nests past it the library does not fail at once: it says
// "exception stack overflow!" and arrives in the catch of whatever try it was opening,
// and that catch may mend what it thinks it met. Met inside the parse of an object, the
// mend is a rebuild of the cross-reference, itself out of tries, which leaves the
// document without objects: every later job on that document then finds its page "not
// in" the file. So the try that would run them out fails the page under way first, with
// that reason (PdfPageBudget.h, refusePage), and marks the context's work interrupted,
// so that a document it may have left half-built is opened anew (Document::knownWhole).
//
// The library's fz_try reaches this through PdfRoutes.cpp.
#include <mupdf/fitz.h>

namespace pdflib::detail {

// The library's fz_push_try, after the look.
fz_jmp_buf *pushTryWithinStack(fz_context *ctx);

}  // namespace pdflib::detail
