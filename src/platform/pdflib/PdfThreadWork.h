#pragma once
// What another thread may learn of the library's work on a thread, and tell of it.
// Some loops of the library look neither at the cookie nor at the allocator (the
// scan conversion of one path of millions of edges): such work runs past its stop and
// past its processor time, and whoever waits for it must decide, by its own clock and
// the thread's, to wait no longer. The thread's processor clock is read from the
// waiting thread (pthread_getcpuclockid), against the deadline the work watch set.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>

namespace pdflib {

class ThreadWork {
public:
    // The calling thread's, made on its first call. Shared: a watcher may keep it past
    // the thread's end (its clock then reads as no work under way).
    static std::shared_ptr<ThreadWork> forThisThread();

    // Any thread: by how many processor seconds of its thread the page work under way
    // there has gone past its limit (pageWorkSeconds, where the work watch ends it once
    // the library looks); negative while it is within it and when none is under way.
    double secondsPastLimit() const;

    // Any thread: whether whoever waits for this thread's work should wait no longer:
    // it is written off, or has gone more than a margin of 2 processor seconds past its
    // limit (a look of the library's on its way has arrived by then).
    bool pastWaitingFor() const;

    // Any thread: nobody waits for this thread's work any more. What it holds stays
    // counted against the memory budgets (PdfProcessBudget.h, PdfDocumentBudget.h), but
    // no page waits there for it to go on or give memory back, and no open waits for it
    // to give its documents back.
    void writeOff();
    bool writtenOff() const { return mWrittenOff.load(); }

    // For the work watch (the thread's own): the page work under way ends at this
    // processor time of the thread, in nanoseconds (0: none under way).
    void setDeadline(int64_t ns)
    {
        mCounted.store(false, std::memory_order_relaxed);
        mDeadlineNs.store(ns, std::memory_order_relaxed);
    }
    // The same for work measured by its looks (WorkClock::Looks, PdfWorkLimit.h): the
    // deadline in counted nanoseconds, and at each reading of the count, the count and
    // the thread's processor time then.
    void setCountedDeadline(int64_t ns)
    {
        noteCount(0);
        mCounted.store(true, std::memory_order_relaxed);
        mDeadlineNs.store(ns, std::memory_order_relaxed);
    }
    void noteCount(int64_t countedNs);

    ThreadWork();  // on its own thread
    ThreadWork(const ThreadWork &) = delete;
    ThreadWork &operator=(const ThreadWork &) = delete;

private:
    clockid_t mClock{};
    bool mHasClock = false;
    int64_t cpuNs() const;  // the thread's processor time, -1 when it has no clock

    std::atomic<int64_t> mDeadlineNs{0};
    std::atomic<bool> mCounted{false};
    std::atomic<int64_t> mCountedNs{0};
    std::atomic<int64_t> mCpuAtCountNs{0};
    std::atomic<bool> mWrittenOff{false};
};

namespace detail {
// The calling thread's, without a count of its owners (the budgets' and the watch's).
ThreadWork &thisThreadWork();
}  // namespace detail

}  // namespace pdflib
