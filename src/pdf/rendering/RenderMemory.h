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

// Large blocks (page pictures) freed on another thread go back to the system, instead
// of staying in the heap of the thread that freed them: the C library's heaps raise
// their threshold for mapping a block on its own as blocks are freed, and then kept
// pictures in the freeing thread's heap: the peak memory of a check changed by a factor
// of three from run to run. There this sets that threshold (256 KiB) for good.
// jemalloc's heaps (the program's, cmake/ProgramHeap.cpp) have no such threshold to
// set while the program runs, and need none: a block freed on any thread goes back to
// the arena that gave it, and the program's settings hand an arena's freed pages back
// to the system within a second. Sending pictures to jemalloc's arena of large blocks
// instead (oversize_threshold), which hands them back at once, was measured: it doubled
// the check's system time for a peak 3 % lower (benchmarks/README.md), so here this
// does nothing.
void keepPicturesOutOfThreadHeaps();

}  // namespace modRenderMemory
