#pragma once
// The processor-time clock of a thread at work on a page, read from the thread that
// stops it: how far into the page the work is, and how long it went on after its
// stop, in the working thread's own time however long a busy machine makes that.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

struct DrawingClock {
    std::atomic<bool> known{false};
    clockid_t clock{};
    std::atomic<double> atStop{-1}, atEnd{-1};

    // On the working thread, before its work.
    void start() { known = pthread_getcpuclockid(pthread_self(), &clock) == 0; }

    double now() const
    {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    // Until the working thread has had `seconds` more of its time, or its work has ended.
    void waitForWork(double seconds) const
    {
        if (!known)
            return;
        const double from = now();
        while (atEnd < 0 && now() - from < seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    // The working thread's time from its stop to its end; negative when either is unknown.
    double secondsAfterStop() const { return atStop >= 0 && atEnd >= 0 ? atEnd - atStop : -1; }
};
