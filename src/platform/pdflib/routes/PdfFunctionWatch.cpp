// A function is evaluated where the library looks at nothing else: hundreds or
// thousands of times while a shading is sampled, once for each colour a tint transform
// turns into another, and a PostScript calculator function may run millions of
// operators each time. So each evaluation first looks whether the page's work must end
// (PdfWorkWatch.h), counting a long function as the many calls it is worth.
//
// A calculator function's evaluation also recurses once for each branch it takes, as
// deep as the function nests, without reading a token: its parse may use only
// kParseBytes of the stack (PdfStackRoom.h), which bounds its nesting, and an evaluation
// begins only with as much left: a level of the evaluation takes less stack than a level
// of the parse (64 bytes and 96 in the library's build), so the deepest function fits.
//
// The library's calls are routed here at link time (PdfRoutes.h).
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/routes/PdfStackRoom.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

#include <mupdf/pdf.h>

namespace {

constexpr uintptr_t kParseBytes = 256 << 10;
constexpr uintptr_t kEvaluationBytes = kParseBytes;
// A function's evaluation counts as one call to the watch for each this many bytes it
// holds (a calculator function's operators take 8 bytes each).
constexpr size_t kBytesPerCall = 16 << 10;

}  // namespace

extern "C" pdf_function *__wrap_pdf_load_function(fz_context *ctx, pdf_obj *ref, int in, int out)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::pdf_load_function);
    using namespace pdflib::detail;
    const StackFloor before = narrowStack(stackHere(), kParseBytes, "a PostScript calculator function");
    pdf_function *func = nullptr;
    fz_var(func);
    fz_try(ctx)
    {
        func = __real_pdf_load_function(ctx, ref, in, out);
    }
    fz_always(ctx)
    {
        restoreStack(before);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return func;
}

extern "C" void __wrap_pdf_eval_function(fz_context *ctx, pdf_function *func, const float *in, int inlen, float *out,
                                         int outlen)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::pdf_eval_function);
    using namespace pdflib::detail;
    if (workWatched())
        leaveIfWorkEndedAfter(unsigned(1 + pdf_function_size(ctx, func) / kBytesPerCall));
    if (!stackHolds(stackHere(), kEvaluationBytes))
        failTooDeep(ctx, "a function's evaluation");
    __real_pdf_eval_function(ctx, func, in, inlen, out, outlen);
}
