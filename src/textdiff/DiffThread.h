#pragma once
#include "textdiff/StopFlag.h"
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace WexDiff {

// Runs one procedure once on a worker thread; constructing it starts it.
// Stop tells the procedure to end at its next yield point and returns at once;
// the procedure sees the flag it is given. A failure inside the procedure ends
// the worker without reaching anyone. Destruction stops the worker and waits
// for it, so nothing the procedure uses can die under it.
class DiffThread {
public:
    using SimpleProc = std::function<void(const StopFlag &stop)>;

    explicit DiffThread(SimpleProc procedure);
    ~DiffThread();
    DiffThread(const DiffThread &) = delete;
    DiffThread &operator=(const DiffThread &) = delete;

    void Stop() { mStop.store(true, std::memory_order_relaxed); }
    bool hasEnded() const { return mEnded.load(std::memory_order_acquire); }

private:
    void body();

    SimpleProc mCallback;
    StopFlag mStop{false};
    std::atomic<bool> mEnded{false};
    std::thread mThread;
};

// Runs one procedure once on the main thread, at the next turn of its event
// loop; constructing it arms it (from any thread). Destroying or cancelling it
// before it has fired means it never fires. A failure inside the procedure is
// not caught: it reaches the application's handling of unhandled failures.
class MainThreadInvoker {
public:
    using SimpleProc = std::function<void()>;

    explicit MainThreadInvoker(SimpleProc procedure);
    ~MainThreadInvoker() { cancel(); }
    MainThreadInvoker(const MainThreadInvoker &) = delete;
    MainThreadInvoker &operator=(const MainThreadInvoker &) = delete;

    void cancel();
    bool hasFired() const;

private:
    struct State;
    std::shared_ptr<State> mState;
};

}  // namespace WexDiff
