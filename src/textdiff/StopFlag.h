#pragma once
#include <atomic>

namespace WexDiff {

// Thrown at a yield point of a pass whose worker has been told to stop; the
// worker's run catches it and ends without handing anything over.
struct StopRequested {};

using StopFlag = std::atomic<bool>;

// The yield point of every long loop of a pass: a stopped pass goes no further.
inline void yieldPoint(const StopFlag *stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw StopRequested{};
}

}  // namespace WexDiff
