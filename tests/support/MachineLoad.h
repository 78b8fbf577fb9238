#pragma once
// How crowded this machine is now, as this process measured it first: the wall time a
// fixed piece of work takes over the processor time its thread got for it. A thread
// that has a core to itself gets all of it (a factor of 1); beside twice as many busy
// processes as cores it gets about a third. An upper bound on wall time that a test
// checks grows by it, so a bound fit for a quiet machine holds on a busy one; nothing
// is ever made shorter by it, and no bound on work is taken from it.
#include <time.h>

#include <algorithm>
#include <array>

namespace testsupport {

namespace detail {

inline double secondsOf(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall over processor time of a few milliseconds of arithmetic.
inline double crowding()
{
    const double wall0 = secondsOf(CLOCK_MONOTONIC), cpu0 = secondsOf(CLOCK_THREAD_CPUTIME_ID);
    volatile unsigned long sink = 0;
    unsigned long x = 88172645463325252ul;
    while (secondsOf(CLOCK_THREAD_CPUTIME_ID) - cpu0 < 0.01) {
        for (int i = 0; i < 10000; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
        }
        sink = x;
    }
    (void)sink;
    const double cpu = secondsOf(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    return (secondsOf(CLOCK_MONOTONIC) - wall0) / std::max(cpu, 1e-6);
}

}  // namespace detail

// The median of a few measures, between 1 and 10; measured once a process.
inline double machineLoadFactor()
{
    static const double factor = [] {
        std::array<double, 5> measured{};
        for (double &m : measured)
            m = detail::crowding();
        std::sort(measured.begin(), measured.end());
        return std::clamp(measured[measured.size() / 2], 1.0, 10.0);
    }();
    return factor;
}

}  // namespace testsupport
