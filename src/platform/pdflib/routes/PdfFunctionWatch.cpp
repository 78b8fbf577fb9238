#include "platform/pdflib/routes/PdfFunctionWatch.h"
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/routes/PdfStackRoom.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

namespace pdflib::detail {

namespace {

constexpr uintptr_t kParseBytes = 256 << 10;
constexpr uintptr_t kEvaluationBytes = kParseBytes;
// A function's evaluation counts as one call to the watch for each this many bytes it
// holds (a calculator function's operators take 8 bytes each).
constexpr size_t kBytesPerCall = 16 << 10;

}  // namespace

pdf_function *loadFunctionWithinStack(fz_context *ctx, pdf_obj *ref, int in, int out)
{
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

void evaluateFunctionWatched(fz_context *ctx, pdf_function *func, const float *in, int inlen, float *out, int outlen)
{
    if (workWatched())
        leaveIfWorkEndedAfter(unsigned(1 + pdf_function_size(ctx, func) / kBytesPerCall));
    if (!stackHolds(stackHere(), kEvaluationBytes))
        failTooDeep(ctx, "a function's evaluation");
    __real_pdf_eval_function(ctx, func, in, inlen, out, outlen);
}

}  // namespace pdflib::detail
