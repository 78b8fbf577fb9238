// A library failure leaves by a long jump past every frame between its throw and its
// catch, ours among them. In the ThreadSanitizer build each jump must reach the
// sanitizer (cmake/TsanLongJump.cpp): one it misses leaves the frames it jumped over
// on the sanitizer's record of the thread's calls, and past 65536 of them the
// sanitizer aborts the program. Elsewhere the test only throws and catches.
#include "platform/pdflib/context/MuContext.h"

#include <gtest/gtest.h>

namespace {

// Frames of ours between the catch and the library's throw; no tail calls, so each
// stays on the stack the jump leaves.
template <int Frames>
__attribute__((noinline)) void throwBeneath(fz_context *ctx)
{
    if constexpr (Frames == 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "thrown beneath our frames");
    else
        throwBeneath<Frames - 1>(ctx);
    asm volatile("");
}

}  // namespace

TEST(LibraryThrow, ThrowsCaughtPastFramesOfOursLeaveTheRecordOfCallsAsItWas)
{
    const std::shared_ptr<pdflib::detail::Context> c = pdflib::detail::threadContext();
    fz_context *const ctx = c->ctx;
    // Nine frames a throw: past the sanitizer's 65536 if they went unseen.
    constexpr int kThrows = 7500;
    int caught = 0;
    for (int i = 0; i < kThrows; ++i) {
        volatile bool failed = false;
        fz_try(ctx) { throwBeneath<8>(ctx); }
        fz_catch(ctx) { failed = true; }
        caught += failed ? 1 : 0;
    }
    EXPECT_EQ(caught, kThrows);
}
