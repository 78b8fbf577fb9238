#include "platform/pdflib/PdfThreadWork.h"

#include "platform/pdflib/context/PdfProcessBudget.h"

#include <pthread.h>

#include <algorithm>

namespace pdflib {

namespace {
// The thread's own, told as the thread ends that no work is under way there any more: a
// watcher that keeps it must not read the clock of a thread that has ended, which the
// system may still answer for a moment after the join, or with another thread's once
// the thread's id is given again.
struct ThreadSlot {
    std::shared_ptr<ThreadWork> work = std::make_shared<ThreadWork>();
    ~ThreadSlot() { work->setDeadline(0); }
};

std::shared_ptr<ThreadWork> &threadSlot()
{
    thread_local ThreadSlot slot;
    return slot.work;
}
}  // namespace

ThreadWork::ThreadWork() { mHasClock = pthread_getcpuclockid(pthread_self(), &mClock) == 0; }

std::shared_ptr<ThreadWork> ThreadWork::forThisThread() { return threadSlot(); }

int64_t ThreadWork::cpuNs() const
{
    timespec t{};
    // A thread that has ended has no clock any more.
    if (!mHasClock || clock_gettime(mClock, &t) != 0)
        return -1;
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void ThreadWork::noteCount(int64_t countedNs)
{
    mCpuAtCountNs.store(cpuNs(), std::memory_order_relaxed);
    mCountedNs.store(countedNs, std::memory_order_relaxed);
}

double ThreadWork::secondsPastLimit() const
{
    const int64_t deadline = mDeadlineNs.load(std::memory_order_relaxed);
    const int64_t now = deadline == 0 ? -1 : cpuNs();
    if (now < 0)
        return -1.0;
    if (!mCounted.load(std::memory_order_relaxed))
        return double(now - deadline) / 1e9;
    // The count as last read, and the processor time since: what a loop that never looks
    // has taken meanwhile.
    const int64_t sinceCount = now - mCpuAtCountNs.load(std::memory_order_relaxed);
    return double(mCountedNs.load(std::memory_order_relaxed) + std::max<int64_t>(0, sinceCount) - deadline) / 1e9;
}

bool ThreadWork::pastWaitingFor() const
{
    constexpr double kMarginSeconds = 2.0;
    return writtenOff() || secondsPastLimit() > kMarginSeconds;
}

void ThreadWork::writeOff()
{
    if (mWrittenOff.exchange(true))
        return;
    detail::writeOffPageWork(*this);
}

namespace detail {
ThreadWork &thisThreadWork() { return *threadSlot(); }
}  // namespace detail

}  // namespace pdflib
