#pragma once
// Private to the PDF layer: how much stack the calling thread has left for the library.
// The library's readers recurse once per level of what they read where nothing else
// bounds them (a PostScript calculator function: once per brace as it is parsed, once
// per taken branch as it is evaluated), so an input nested deeper than the stack holds
// would end the process by a signal. Each token the library reads first looks whether
// the thread still has a margin of its stack left (leaveIfNoStackRoom, which the library's
// lexer reaches through PdfRoutes.cpp); below it, the reading fails as a syntax error
// and the page under way fails with that reason (PdfPageBudget.h, refusePage).
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>

namespace pdflib::detail {

// The lowest address this thread's library work may reach: its stack's end and a
// margin (for the failure's own way out), or a higher one while a reading that must
// leave room for what comes after it runs (narrowStack). All ones until first looked up.
extern __thread uintptr_t tStackFloor __attribute__((tls_model("initial-exec")));

// Where the calling function's frame is; the stack grows down from there.
[[gnu::always_inline]] inline uintptr_t stackHere() noexcept { return uintptr_t(__builtin_frame_address(0)); }

// The thread's floor, looked up the first time (then kept: the look reads the thread's
// attributes, for the main thread the process's memory map).
uintptr_t findStackFloor() noexcept;

// Whether `bytes` more fit between `here` (stackHere()) and the floor: one compare
// once the floor is known.
inline bool stackHolds(uintptr_t here, uintptr_t bytes) noexcept
{
    return here - bytes >= tStackFloor || here - bytes >= findStackFloor();
}

// The floor is raised so that what runs from `here` on uses at most `bytes` of the
// stack (never lower than it was); what the floor was comes back, for restoreStack.
// `what` names the reading in the failure it meets there.
struct StackFloor {
    uintptr_t floor;
    const char *what;
};
StackFloor narrowStack(uintptr_t here, uintptr_t bytes, const char *what) noexcept;
void restoreStack(const StackFloor &before) noexcept;

// Fails the reading under way (a syntax error) and the page under way (with its reason):
// `what` (null: what the floor was narrowed for, or the input) nests deeper than the
// stack holds.
[[noreturn]] void failTooDeep(fz_context *ctx, const char *what = nullptr);

// For each token the library reads, before it reads it: fails the reading (failTooDeep)
// once the stack is down to its margin. One compare, inline in the lexer's route: a
// look every so many tokens would let a reader whose levels each take a large frame
// (an object stream's, which holds a large token buffer) go that many levels past it.
[[gnu::always_inline]] inline void leaveIfNoStackRoom(fz_context *ctx)
{
    if (!stackHolds(stackHere(), 0)) [[unlikely]]
        failTooDeep(ctx);
}

}  // namespace pdflib::detail
