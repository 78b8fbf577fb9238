#pragma once
#include <cstdint>
#include <functional>

namespace qv {

// Runs band(first, end) over contiguous bands of the rows 0 .. rows-1 and returns
// when every band has returned. Bands run on up to `threads` threads (0: all
// cores; the calling thread is one of them), taken from a pool started on
// first use and joined at exit. Any number of threads may call at once, from
// inside a band too: a caller works its own bands and the idle pool threads
// help, so a busy pool only makes a call slower, never stuck. workPerRow
// (pixels, say) keeps small jobs on fewer threads, where waking a thread would
// cost more than the work. An exception thrown by a band is passed on to the
// caller after every thread has finished; the bands left over then still run
// to the end.
void runBanded(int64_t rows, int64_t workPerRow, const std::function<void(int64_t, int64_t)> &band,
               int threads = 0);

// Number of cores the runner uses when asked for all: the processors this process
// may use (usableCpuCount).
int cpuCoreCount();

}  // namespace qv
