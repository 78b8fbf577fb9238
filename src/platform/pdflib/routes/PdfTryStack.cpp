#include "platform/pdflib/routes/PdfTryStack.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include "platform/pdflib/context/PdfPageBudget.h"

namespace pdflib::detail {

namespace {

// The library's own test in fz_push_try (source/fitz/error.c): it keeps one level for
// the failure's way out.
constexpr long kTries = long(sizeof(fz_error_context::stack) / sizeof(fz_error_stack_slot));

// Which try was opened last at each level of the stack, on this thread.
struct Opened {
    const fz_context *ctx[kTries + 1] = {};
    unsigned long long serial[kTries + 1] = {};
    unsigned long long next = 0;
};
thread_local Opened tOpened;

long levelOf(const fz_context *ctx) { return long(ctx->error.top - ctx->error.stack_base); }

}  // namespace

fz_jmp_buf *pushTryWithinStack(fz_context *ctx)
{
    if (ctx->error.top + 2 >= ctx->error.stack_base + kTries)
        refusePage(ctx, "it nests deeper than the library's tries hold");
    fz_jmp_buf *const buffer = __real_fz_push_try(ctx);
    const long level = levelOf(ctx);
    if (level >= 0 && level <= kTries) {
        tOpened.ctx[level] = ctx;
        tOpened.serial[level] = ++tOpened.next;
    }
    return buffer;
}

TryMark innermostTry(fz_context *ctx)
{
    const long level = levelOf(ctx);
    if (level < 0 || level > kTries || tOpened.ctx[level] != ctx)
        return {ctx, level, 0};
    return {ctx, level, tOpened.serial[level]};
}

bool stillOpen(fz_context *ctx, const TryMark &mark)
{
    if (mark.level < 0 || mark.level > kTries)
        return true;
    // A frame called outside any try this thread opened cannot be left by a failure.
    if (mark.serial != 0 && (tOpened.ctx[mark.level] != mark.ctx || tOpened.serial[mark.level] != mark.serial))
        return false;
    return mark.ctx != ctx || levelOf(ctx) >= mark.level;
}

}  // namespace pdflib::detail
