/*
 * Passes a stop request to library calls under way by writing 1 into the int flag each one polls.
 * A Watch registers its flag for its own lifetime, and stop() sets the flags registered at that
 * moment; one mutex orders the two. Two thread-local pointers, one for the thread and one for the
 * job, let code deep in a render find its stops.
 */
#include "platform/pdflib/PdfRenderStop.h"

#include <algorithm>
#include <atomic>

namespace pdflib {

namespace {
thread_local RenderStop *tStop = nullptr;
thread_local RenderStop *tJobStop = nullptr;
}  // namespace

void RenderStop::stop()
{
    std::lock_guard<std::mutex> l(mLock);
    // A repeated stop keeps the time of the first.
    if (!mStopped)
        mStoppedAt = std::chrono::steady_clock::now();
    mStopped = true;
    // The library reads the flag as a plain int while it draws; the store is atomic
    // on our side, and the library only ever tests it for non-zero.
    for (int *flag : mFlags)
        std::atomic_ref<int>(*flag).store(1, std::memory_order_relaxed);
}

bool RenderStop::stopped() const
{
    std::lock_guard<std::mutex> l(mLock);
    return mStopped;
}

std::optional<std::chrono::steady_clock::time_point> RenderStop::stoppedAt() const
{
    std::lock_guard<std::mutex> l(mLock);
    if (!mStopped)
        return std::nullopt;
    return mStoppedAt;
}

int RenderStop::rendersUnderWay() const
{
    std::lock_guard<std::mutex> l(mLock);
    return int(mFlags.size());
}

void RenderStop::setForThisThread(RenderStop *stop) { tStop = stop; }

RenderStop *RenderStop::forThisThread() { return tStop; }

RenderStop::JobScope::JobScope(RenderStop *stop) : mPrevious(tJobStop) { tJobStop = stop; }

RenderStop::JobScope::~JobScope() { tJobStop = mPrevious; }

RenderStop *RenderStop::forThisJob() { return tJobStop; }

RenderStop::Watch::Watch(RenderStop *stop, int *flag) : mStop(stop), mFlag(flag)
{
    if (!mStop)
        return;
    std::lock_guard<std::mutex> l(mStop->mLock);
    // A stop told before this watch began would otherwise never reach its flag.
    if (mStop->mStopped)
        std::atomic_ref<int>(*mFlag).store(1, std::memory_order_relaxed);
    mStop->mFlags.push_back(mFlag);
}

RenderStop::Watch::~Watch()
{
    if (!mStop)
        return;
    // Waits out a stop() that is writing the flags, so the flag's owner may free it afterwards.
    std::lock_guard<std::mutex> l(mStop->mLock);
    mStop->mFlags.erase(std::find(mStop->mFlags.begin(), mStop->mFlags.end(), mFlag));
}

bool RenderStop::Watch::stopped() const { return std::atomic_ref<int>(*mFlag).load(std::memory_order_relaxed) != 0; }

}  // namespace pdflib
