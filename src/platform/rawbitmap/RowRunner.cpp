#include "platform/rawbitmap/RowRunner.h"

#include "platform/rawbitmap/SizedStackThread.h"
#include "platform/rawbitmap/ThreadName.h"
#include "platform/rawbitmap/UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {

int cpuCoreCount() { return usableCpuCount(); }

namespace {

// One call of runBanded: its bands are taken in turn by the caller and by any
// pool threads that join, so a call never depends on a free pool thread.
struct Job {
    const std::function<void(int64_t, int64_t)> *band = nullptr;
    int64_t rows = 0;
    int64_t bandCount = 0;
    std::atomic<int64_t> next{0};
    int helpersAllowed = 0;  // pool threads that may join (the caller's thread limit - 1)
    int helpers = 0;         // pool threads working on it now; guarded by the pool's lock
    std::condition_variable helpersDone;
    std::mutex failureLock;
    std::exception_ptr failure;

    bool bandsLeft() const { return next.load(std::memory_order_relaxed) < bandCount; }

    void work()
    {
        for (;;) {
            const int64_t b = next.fetch_add(1, std::memory_order_relaxed);
            if (b >= bandCount)
                return;
            try {
                (*band)(rows * b / bandCount, rows * (b + 1) / bandCount);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    }
};

// Set once the pool has been destroyed at exit; calls after that run inline.
std::atomic<bool> gPoolGone{false};

// Threads started on first use, one fewer than the cores (the caller works
// too), idle on a condition variable between calls and joined at exit.
// Several callers may run jobs at once: idle threads join whichever job still
// has bands and room for them.
class Pool {
public:
    static Pool *instance()
    {
        if (gPoolGone.load(std::memory_order_acquire))
            return nullptr;
        static Pool pool;
        return &pool;
    }

    int threadCount() const { return int(mThreads.size()); }

    // Runs the job's bands with whatever pool threads join; false, with nothing
    // run, when the queue is full (the caller then runs them alone).
    bool run(Job &job)
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            if (mJobs.size() == mJobs.capacity())
                return false;  // growing the queue could fail: stay within what was reserved
            mJobs.push_back(&job);
        }
        if (job.helpersAllowed >= threadCount()) {
            mWake.notify_all();
        } else {
            for (int i = 0; i < job.helpersAllowed; ++i)
                mWake.notify_one();
        }
        job.work();
        std::unique_lock<std::mutex> lock(mLock);
        mJobs.erase(std::find(mJobs.begin(), mJobs.end(), &job));
        job.helpersDone.wait(lock, [&] { return job.helpers == 0; });
        return true;
    }

private:
    Pool()
    {
        const int n = cpuCoreCount() - 1;
        mJobs.reserve(size_t(std::max(64, 4 * cpuCoreCount())));
        mThreads.reserve(size_t(std::max(0, n)));
        for (int i = 0; i < n; ++i) {
            try {
                mThreads.emplace_back(SizedStackThread::kWorkerStackBytes, [this] { loop(); });
            } catch (const std::system_error &) {
                break;  // no more threads to be had: the ones started share the work
            }
        }
    }

    ~Pool()
    {
        gPoolGone.store(true, std::memory_order_release);
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStopping = true;
        }
        mWake.notify_all();
        for (auto &t : mThreads)
            t.join();
    }

    void loop()
    {
        nameThisThread("qv-bands");
        std::unique_lock<std::mutex> lock(mLock);
        for (;;) {
            Job *job = nullptr;
            for (Job *j : mJobs) {
                if (j->helpers < j->helpersAllowed && j->bandsLeft()) {
                    job = j;
                    break;
                }
            }
            if (!job) {
                if (mStopping)
                    return;
                mWake.wait(lock);
                continue;
            }
            ++job->helpers;
            lock.unlock();
            job->work();  // catches whatever a band throws
            lock.lock();
            // Notified under the lock: the caller cannot return, and end the job, before this.
            if (--job->helpers == 0)
                job->helpersDone.notify_all();
        }
    }

    std::mutex mLock;
    std::condition_variable mWake;
    std::vector<Job *> mJobs;
    std::vector<SizedStackThread> mThreads;  // bands are loops over pixels: shallow stacks
    bool mStopping = false;
};

}  // namespace

void runBanded(int64_t rows, int64_t workPerRow, const std::function<void(int64_t, int64_t)> &band, int threads)
{
    if (rows <= 0)
        return;
    // Below about this much work per thread, waking a thread costs more than it saves.
    constexpr int64_t kMinWorkPerThread = 64 * 1024;
    const int64_t work = rows * std::max<int64_t>(1, workPerRow);
    const int64_t useful = std::max<int64_t>(1, work / kMinWorkPerThread);
    int n = threads > 0 ? threads : cpuCoreCount();
    n = int(std::min<int64_t>({int64_t(n), useful, rows}));
    Pool *pool = nullptr;
    if (n > 1) {
        try {
            pool = Pool::instance();
        } catch (const std::bad_alloc &) {
            // no pool this time (a later call tries again): the caller runs the bands alone
        }
    }
    if (pool)
        n = std::min(n, pool->threadCount() + 1);
    if (n <= 1 || !pool) {
        band(0, rows);
        return;
    }
    Job job;
    job.band = &band;
    job.rows = rows;
    // A few bands per thread, taken in turn, so a slow core holds up no one.
    job.bandCount = std::min<int64_t>(rows, int64_t(n) * 4);
    job.helpersAllowed = n - 1;
    if (!pool->run(job)) {
        band(0, rows);
        return;
    }
    if (job.failure)
        std::rethrow_exception(job.failure);
}

}  // namespace qv
