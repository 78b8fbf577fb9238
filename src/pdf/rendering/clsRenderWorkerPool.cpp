#include "pdf/rendering/clsRenderWorkerPool.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/RenderMemory.h"
#include "platform/rawbitmap/UsableCpus.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {
// Library contexts besides the pool's threads: the main thread's and the two
// thumbnail workers'.
constexpr int kOtherContexts = 3;
}  // namespace

clsRenderWorkerPool::clsRenderWorkerPool(int threads)
{
    const int n = std::max(1, threads);
    modRenderMemory::keepPicturesOutOfThreadHeaps();
    modRenderMemory::shareCacheBudget(n + kOtherContexts);
    for (int i = 0; i < n; ++i) {
        try {
            mThreads.emplace_back([this, i, n] { loop(n >= kLanes ? i % kLanes : kAnyLane); });
        } catch (const std::system_error &e) {
            modDebug::debug(QStringLiteral("clsRenderWorkerPool - ") + QString::fromUtf8(e.what()));
            break;
        }
    }
    if (mThreads.empty())
        mStopping = true;  // no thread to be had: every task is refused
}

clsRenderWorkerPool::~clsRenderWorkerPool() { shutdown(); }

clsRenderWorkerPool &clsRenderWorkerPool::shared()
{
    static clsRenderWorkerPool pool(defaultThreadCount());
    return pool;
}

int clsRenderWorkerPool::defaultThreadCount() { return std::clamp(qv::usableCpuCount(), 2, kMaxThreads); }

bool clsRenderWorkerPool::submit(std::function<void()> task, int lane)
{
    {
        std::lock_guard<std::mutex> l(mLock);
        if (mStopping)
            return false;
        mTasks.push_back({std::move(task), lane < 0 ? kAnyLane : lane % kLanes});
    }
    // Every thread may take any task, so one woken thread is enough.
    mWork.notify_one();
    return true;
}

bool clsRenderWorkerPool::waitIdle(int msecs)
{
    std::unique_lock<std::mutex> l(mLock);
    auto idle = [this] { return mTasks.empty() && mBusy == 0; };
    if (msecs < 0) {
        mIdle.wait(l, idle);
        return true;
    }
    return mIdle.wait_for(l, std::chrono::milliseconds(msecs), idle);
}

void clsRenderWorkerPool::shutdown()
{
    {
        std::lock_guard<std::mutex> l(mLock);
        mStopping = true;
        mTasks.clear();
    }
    mWork.notify_all();
    for (auto &t : mThreads)
        if (t.joinable())
            t.join();
    mThreads.clear();
    mIdle.notify_all();
}

void clsRenderWorkerPool::loop(int lane)
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> l(mLock);
            mWork.wait(l, [this] { return mStopping || !mTasks.empty(); });
            if (mStopping)
                return;
            // The oldest task of this thread's lane (or of none); else the oldest of all.
            auto it = std::find_if(mTasks.begin(), mTasks.end(),
                                   [lane](const Task &t) { return lane == kAnyLane || t.lane == lane || t.lane == kAnyLane; });
            if (it == mTasks.end())
                it = mTasks.begin();
            task = std::move(it->run);
            mTasks.erase(it);
            ++mBusy;
        }
        try {
            task();
        } catch (...) {
            // Nothing leaves a render thread; the task reports its own failures.
        }
        task = nullptr;  // what the task holds dies on this thread, outside the lock
        {
            std::lock_guard<std::mutex> l(mLock);
            --mBusy;
        }
        mIdle.notify_all();
    }
}
