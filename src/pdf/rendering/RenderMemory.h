#pragma once
// Memory of the render threads: one budget for the PDF library's caches of every
// thread, sized to the machine, and page pictures that go back to the system when
// they are freed.
#include <cstddef>
#include <optional>
#include <string>

namespace modRenderMemory {

// A quarter of the memory this process may use (the machine's, or its control
// group's limit when lower), at most 192 MiB.
size_t totalCacheBudget();
// The budget for a memory of `bytes` and an optional group limit (cgroup v2
// "memory.max" text: a number of bytes or "max").
size_t cacheBudgetFor(size_t physicalBytes, const std::optional<std::string> &groupLimit);

// Shares the budget out over `contexts` library contexts: each context made from
// now on may cache its share.
void shareCacheBudget(int contexts);

// Large blocks (page pictures) are mapped from and returned to the system on their
// own, instead of the C library's default, which raises that threshold as blocks are
// freed and then keeps pictures freed on another thread in that thread's heap: the
// peak memory of a check then changed by a factor of three from run to run.
void keepPicturesOutOfThreadHeaps();

}  // namespace modRenderMemory
