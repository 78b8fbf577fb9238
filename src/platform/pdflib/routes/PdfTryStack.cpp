#include "platform/pdflib/routes/PdfTryStack.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include "platform/pdflib/context/PdfPageBudget.h"

namespace pdflib::detail {

namespace {

// The library's own test in fz_push_try (source/fitz/error.c): it keeps one level for
// the failure's way out.
constexpr long kTries = long(sizeof(fz_error_context::stack) / sizeof(fz_error_stack_slot));

}  // namespace

fz_jmp_buf *pushTryWithinStack(fz_context *ctx)
{
    if (ctx->error.top + 2 >= ctx->error.stack_base + kTries)
        refusePage(ctx, "it nests deeper than the library's tries hold");
    return __real_fz_push_try(ctx);
}

}  // namespace pdflib::detail
