#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qv {

// Base of the multi-threaded filters (the comparer and the blur): the banded row
// runner with its cancel flag and progress counter, the error code, and one
// background run at a time for the asynchronous variants.
class MPImageFilterRaw {
public:
    enum ErrorCodes { NoError = 0, BadArguments = 4, CannotCreateBitmap = 11 };

    MPImageFilterRaw() = default;
    virtual ~MPImageFilterRaw();  // waits for a background run
    MPImageFilterRaw(const MPImageFilterRaw &) = delete;
    MPImageFilterRaw &operator=(const MPImageFilterRaw &) = delete;

    int ErrorCode() const { return mErrorCode.load(); }
    // 0 runs the rows on the calling thread alone; any other value on all cores.
    int MultiprocessingHint() const { return mHint; }
    void setMultiprocessingHint(int hint) { mHint = hint; }
    // At most this many threads (0: no limit).
    int MaximumCPUCores() const { return mMaxCores; }
    void setMaximumCPUCores(int cores) { mMaxCores = cores; }
    // Use every allowed thread even for small bitmaps.
    bool ForceThreads() const { return mForceThreads; }
    void setForceThreads(bool force) { mForceThreads = force; }
    static int CPUCoreCount();

    // Asks a running pass to stop at its next row boundary.
    void Cancel() { mCancel.store(true); }
    // Whether the last run was stopped by Cancel.
    bool Canceled() const { return mCanceled.load(); }
    bool AsyncCompleted() const { return mAsyncCompleted.load(); }
    // Blocks until a background run (if any) has finished.
    void waitAsync();
    // Rows (or pixels, as the filter counts them) done in the current run.
    int64_t progress() const { return mProgress.load(std::memory_order_relaxed); }

protected:
    void setErrorCode(int code) { mErrorCode.store(code); }
    // Clears the cancel request and the progress before a run.
    void beginRun();
    bool cancelRequested() const { return mCancel.load(std::memory_order_relaxed); }
    void advanceProgress(int64_t n = 1) { mProgress.fetch_add(n, std::memory_order_relaxed); }
    void endRun() { mCanceled.store(mCancel.load()); }
    // The synchronous runner: band(first, end) over the rows, returning when all
    // bands have returned. mode tells the two kernels' passes apart in traces
    // only; every mode splits rows the same way.
    void runRows(int64_t rows, int64_t workPerRow, const std::function<void(int64_t, int64_t)> &band,
                 int mode);
    // Runs job on a background thread; false when one is still running or no
    // thread can be started.
    bool startAsync(std::function<void()> job);

private:
    std::atomic<int> mErrorCode{NoError};
    int mHint = 1;
    int mMaxCores = 0;
    bool mForceThreads = false;
    std::atomic<bool> mCancel{false};
    std::atomic<bool> mCanceled{false};
    std::atomic<bool> mAsyncCompleted{false};
    std::atomic<int64_t> mProgress{0};
    std::mutex mAsyncLock;
    std::thread mAsync;
};

}  // namespace qv
