#include "engine/difference/DifferenceJobs.h"

#include "platform/rawbitmap/ThreadName.h"

DifferenceJobs::DifferenceJobs(std::chrono::milliseconds idleEnd) : mIdleEnd(idleEnd) {}

DifferenceJobs::~DifferenceJobs()
{
    waitForAll(-1);
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> l(mLock);
        mStopping = true;
        workers.swap(mWorkers);
    }
    mWork.notify_all();
    for (Worker &w : workers)
        w.thread.join();
}

void DifferenceJobs::start(std::function<void()> job)
{
    std::lock_guard<std::mutex> l(mLock);
    reapLocked();
    // Each job queued has a waiting thread of its own: one woken and not yet running
    // still counts as waiting until it takes its job.
    if (mWaiting <= int(mQueue.size())) {
        Worker &w = mWorkers.emplace_back();
        try {
            w.thread = std::thread([this, &w] { work(w); });
        } catch (...) {
            mWorkers.pop_back();
            throw;
        }
    }
    mQueue.push_back(std::move(job));
    ++mUnfinished;
    mWork.notify_one();
}

void DifferenceJobs::work(Worker &me)
{
    qv::nameThisThread("qv-difference");
    std::unique_lock<std::mutex> l(mLock);
    for (;;) {
        ++mWaiting;
        const bool woken = mWork.wait_for(l, mIdleEnd, [this] { return mStopping || !mQueue.empty(); });
        --mWaiting;
        if (mQueue.empty()) {
            if (mStopping || !woken)
                break;
            continue;
        }
        std::function<void()> job = std::move(mQueue.front());
        mQueue.pop_front();
        l.unlock();
        try {
            job();
        } catch (...) {
            // A job hands back its own failure; nothing is left to tell here.
        }
        job = nullptr;  // what the job holds goes before the job counts as ended
        l.lock();
        if (--mUnfinished == 0)
            mIdle.notify_all();
    }
    me.ended = true;
}

void DifferenceJobs::reapLocked()
{
    for (auto it = mWorkers.begin(); it != mWorkers.end();) {
        if (it->ended) {
            it->thread.join();
            it = mWorkers.erase(it);
        } else {
            ++it;
        }
    }
}

bool DifferenceJobs::waitForAll(int msecs)
{
    std::unique_lock<std::mutex> l(mLock);
    const auto idle = [this] { return mUnfinished == 0; };
    if (msecs < 0)
        mIdle.wait(l, idle);
    else
        mIdle.wait_for(l, std::chrono::milliseconds(msecs), idle);
    reapLocked();
    return mUnfinished == 0;
}

int DifferenceJobs::threads()
{
    std::lock_guard<std::mutex> l(mLock);
    reapLocked();
    return int(mWorkers.size());
}

DifferenceJobs &differenceJobs()
{
    static DifferenceJobs jobs;
    return jobs;
}
