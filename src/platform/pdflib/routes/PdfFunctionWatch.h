#pragma once
// Private to the PDF layer: a function is evaluated where the library looks at nothing
// else: hundreds or thousands of times while a shading is sampled, once for each colour
// a tint transform turns into another, and a PostScript calculator function may run
// millions of operators each time. So each evaluation first looks whether the page's
// work must end (PdfWorkWatch.h), counting a long function as the many calls it is worth.
//
// A calculator function's evaluation also recurses once for each branch it takes, as
// deep as the function nests, without reading a token: its parse may use only
// kParseBytes of the stack (PdfFunctionWatch.cpp, PdfStackRoom.h), which bounds its
// nesting, and an evaluation begins only with as much left: a level of the evaluation
// takes less stack than a level of the parse (64 bytes and 96 in the library's build),
// so the deepest function fits.
//
// The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/pdf.h>

namespace pdflib::detail {

// The library's pdf_load_function, whose parse may take only kParseBytes of the stack.
pdf_function *loadFunctionWithinStack(fz_context *ctx, pdf_obj *ref, int in, int out);
// The library's pdf_eval_function, once the page's work may go on and the stack holds it.
void evaluateFunctionWatched(fz_context *ctx, pdf_function *func, const float *in, int inlen, float *out, int outlen);

}  // namespace pdflib::detail
