/*
 * Runs a filter's rows in bands over threads and keeps one background thread for the asynchronous
 * variants. beginRun clears the flags and the counter that the bands share, so it has to come
 * before the rows start; startAsync and waitAsync guard the thread itself with mAsyncLock.
 */
#include "platform/rawbitmap/MPImageFilterRaw.h"

#include "platform/rawbitmap/RowRunner.h"

#include <system_error>

namespace qv {

MPImageFilterRaw::~MPImageFilterRaw()
{
    waitAsync();
}

int MPImageFilterRaw::CPUCoreCount()
{
    return cpuCoreCount();
}

void MPImageFilterRaw::waitAsync()
{
    // The lock is held while joining, so a startAsync from another thread blocks until the job
    // ends, and the job itself must not call this.
    std::lock_guard<std::mutex> lock(mAsyncLock);
    if (mAsync.joinable())
        mAsync.join();
}

void MPImageFilterRaw::beginRun()
{
    mCancel.store(false);
    mCanceled.store(false);
    mProgress.store(0);
}

void MPImageFilterRaw::runRows(int64_t rows, int64_t workPerRow,
                               const std::function<void(int64_t, int64_t)> &band, int /*mode*/)
{
    int threads = mHint == 0 ? 1 : cpuCoreCount();
    if (mMaxCores > 0 && threads > mMaxCores)
        threads = mMaxCores;
    runBanded(rows, mForceThreads ? (int64_t(1) << 40) : workPerRow, band, threads);
}

bool MPImageFilterRaw::startAsync(std::function<void()> job)
{
    std::lock_guard<std::mutex> lock(mAsyncLock);
    if (mAsync.joinable()) {
        if (!mAsyncCompleted.load())
            return false;
        // A finished thread stays joinable until it is joined, and assigning over a joinable
        // std::thread would terminate the process.
        mAsync.join();
    }
    mAsyncCompleted.store(false);
    try {
        mAsync = std::thread([this, job = std::move(job)] {
            try {
                job();
            } catch (...) {
                // The job reports through its own results; nothing may leave the thread.
            }
            mAsyncCompleted.store(true);
        });
    } catch (const std::system_error &) {
        mAsyncCompleted.store(true);
        return false;
    }
    return true;
}

}  // namespace qv
