#pragma once
// Whether the threads other than the caller's are getting anywhere: a worker stuck on a
// lock or a wait that never ends uses no processor time, while one that is merely slow
// (a sanitizer, a busy machine) keeps using it. A test that waits for work under way
// can so tell "still working" from "stood still" without a clock long enough for the
// slowest build.
#include <time.h>

#include <QElapsedTimer>

namespace support {

// Processor time used by the whole process except the calling thread, in seconds.
inline double otherThreadsCpuSeconds()
{
    timespec process{}, self{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &self);
    return double(process.tv_sec - self.tv_sec) + double(process.tv_nsec - self.tv_nsec) / 1e9;
}

// Processor time used by the calling thread, in seconds: the main thread's own share
// of work that should run elsewhere.
inline double thisThreadCpuSeconds()
{
    timespec self{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &self);
    return double(self.tv_sec) + double(self.tv_nsec) / 1e9;
}

// Until the other threads have used `seconds` of processor time since they had used
// `from`: work given a while, measured as the work itself is, not by a clock a busy
// machine stretches.
inline void waitForOtherThreadsWork(double from, double seconds)
{
    while (otherThreadsCpuSeconds() - from < seconds) {
        timespec nap{0, 5'000'000};
        nanosleep(&nap, nullptr);
    }
}

// Watches work under way: stoodStill() once the other threads used less than kMinCpu
// seconds over `windowMs` while the caller said work was under way.
class StandstillWatch {
public:
    static constexpr double kMinCpu = 0.02;

    explicit StandstillWatch(qint64 windowMs) : mWindowMs(windowMs) { restart(); }

    void restart()
    {
        mSince.start();
        mCpuAtStart = otherThreadsCpuSeconds();
    }

    // Called at each look while work is under way.
    bool stoodStill()
    {
        if (otherThreadsCpuSeconds() - mCpuAtStart > kMinCpu) {
            restart();
            return false;
        }
        return mSince.elapsed() > mWindowMs;
    }

private:
    const qint64 mWindowMs;
    QElapsedTimer mSince;
    double mCpuAtStart = 0;
};

// waitForOtherThreadsWork for work that may end first: false once the other threads
// have used no processor time for `standstillMs`.
inline bool otherThreadsWorkFor(double from, double seconds, qint64 standstillMs = 3000)
{
    StandstillWatch working(standstillMs);
    while (otherThreadsCpuSeconds() - from < seconds) {
        if (working.stoodStill())
            return false;
        timespec nap{0, 5'000'000};
        nanosleep(&nap, nullptr);
    }
    return true;
}

}  // namespace support
