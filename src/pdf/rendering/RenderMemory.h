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

// Large blocks (page pictures, 256 KiB and more) are mapped from and returned to the
// system on their own, instead of staying in the heap of the thread that freed them:
// the C library's default raises its threshold for that as blocks are freed, and the
// peak memory of a check then changed by a factor of three from run to run.
// On the C library's heaps this sets the threshold. jemalloc's (the program's,
// cmake/ProgramHeap.cpp) takes it only as it starts: its settings there send such
// blocks to its arena of large blocks, which hands their pages back as they are
// freed, and this only checks that they are in force (it logs when not). True when
// pictures are kept out of the threads' heaps.
bool keepPicturesOutOfThreadHeaps();

}  // namespace modRenderMemory
