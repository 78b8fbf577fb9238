// The C library gives each thread that allocates a heap of its own, up to eight per
// processor, and each such heap sets aside 64 MiB of address space however little it
// holds: a report on 15 processors ran 70 threads and set aside 3.9 GB that way, more
// than half of an 8 GB address-space limit, for a process that used 145 MB. The heaps
// are bounded instead, set once as this library is loaded (before main and before any
// thread of the program, of bench_compare or of a test starts), as PdfThreadStacks.cpp
// sets the threads' stacks. Eight heaps cost no time measured: a 60-page report at
// 150 ppi on 15 threads took 2.0-2.3 s with eight against 2.9-3.3 s with one a thread,
// the check without a report 0.86-0.92 s against 0.89-1.00 s. Large blocks (pictures)
// are mapped on their own and never go to these heaps (modRenderMemory).
#include <malloc.h>

namespace {

constexpr int kMostHeaps = 8;

struct BoundedHeaps {
    BoundedHeaps() { mallopt(M_ARENA_MAX, kMostHeaps); }
};

const BoundedHeaps gBoundedHeaps;

}  // namespace
