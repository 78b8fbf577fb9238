#include "platform/pdflib/PdfThreadWork.h"

#include "platform/pdflib/context/PdfProcessBudget.h"

#include <pthread.h>

namespace pdflib {

namespace {
std::shared_ptr<ThreadWork> &threadSlot()
{
    thread_local std::shared_ptr<ThreadWork> work = std::make_shared<ThreadWork>();
    return work;
}
}  // namespace

ThreadWork::ThreadWork() { mHasClock = pthread_getcpuclockid(pthread_self(), &mClock) == 0; }

std::shared_ptr<ThreadWork> ThreadWork::forThisThread() { return threadSlot(); }

double ThreadWork::secondsPastLimit() const
{
    const int64_t deadline = mDeadlineNs.load(std::memory_order_relaxed);
    timespec t{};
    // A thread that has ended has no clock any more.
    if (deadline == 0 || !mHasClock || clock_gettime(mClock, &t) != 0)
        return -1.0;
    return double(int64_t(t.tv_sec) * 1000000000 + t.tv_nsec - deadline) / 1e9;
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
