// The lexer's route (PdfRoutes.cpp, leaveIfNoStackRoom) looks before every token the
// library reads, for objects, content streams and calculator functions alike, whether
// the stack still has room. The readers that recurse without a try of their own at each
// level read a token at each level, so they meet the look however deep they go; those
// with a try at each level (arrays, dictionaries, forms) end where the library's try
// stack does, far above the floor.
#include "platform/pdflib/routes/PdfStackRoom.h"

#include "platform/pdflib/context/PdfPageBudget.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>

namespace pdflib::detail {

namespace {

constexpr uintptr_t kUnknown = ~uintptr_t(0);
// Left below the floor (an eighth of a smaller stack) for what the library does between
// two tokens and for the way out of a failure (the message, the error handlers, which
// log, the long jump): they take a few kilobytes of it.
constexpr uintptr_t kMarginBytes = 256 << 10;

__thread const char *tStackWhat __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace

__thread uintptr_t tStackFloor __attribute__((tls_model("initial-exec"))) = kUnknown;

uintptr_t findStackFloor() noexcept
{
    if (tStackFloor != kUnknown)
        return tStackFloor;
    uintptr_t floor = 0;  // a thread whose stack cannot be told is not looked after
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void *low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0 && low)
            floor = uintptr_t(low) + std::min<uintptr_t>(kMarginBytes, size / 8);
        pthread_attr_destroy(&attr);
    }
    tStackFloor = floor;
    return floor;
}

StackFloor narrowStack(uintptr_t here, uintptr_t bytes, const char *what) noexcept
{
    const StackFloor before{findStackFloor(), tStackWhat};
    tStackFloor = std::max(before.floor, here > bytes ? here - bytes : 0);
    tStackWhat = what;
    return before;
}

void restoreStack(const StackFloor &before) noexcept
{
    tStackFloor = before.floor;
    tStackWhat = before.what;
}

void failTooDeep(fz_context *ctx, const char *what)
{
    char reason[160];
    std::snprintf(reason, sizeof reason, "%s nests deeper than the stack holds",
                  what ? what : tStackWhat ? tStackWhat : "what the library reads");
    refusePage(ctx, reason);
    fz_throw(ctx, FZ_ERROR_SYNTAX, "%s", reason);
}

}  // namespace pdflib::detail
