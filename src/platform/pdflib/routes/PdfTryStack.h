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

// The innermost try open on `ctx`, as a frame called inside it sees it. A failure that
// leaves the frame without its return lands in that try's catch or one outside it, and
// so closes it: while it is still open, the frame is still running. That lets a frame
// keep a note of itself without a try of its own to take it back (each would cost a
// level of the library's stack, a level of nesting that forms and glyphs could not have).
struct TryMark {
    const fz_context *ctx = nullptr;
    long level = 0;
    unsigned long long serial = 0;
};
TryMark innermostTry(fz_context *ctx);
// Whether the try is still open (on a context other than `ctx`, only whether its level
// has been opened again since: a frame of another context is not looked at).
bool stillOpen(fz_context *ctx, const TryMark &mark);

}  // namespace pdflib::detail
