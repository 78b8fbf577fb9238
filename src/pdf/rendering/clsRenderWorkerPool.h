#pragma once
// The threads that render pages. They live as long as the pool, so each keeps its own
// PDF library context and its open documents from one job to the next. Tasks run in
// the order they were queued, on whichever thread is free.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class clsRenderWorkerPool {
public:
    explicit clsRenderWorkerPool(int threads);
    ~clsRenderWorkerPool();
    clsRenderWorkerPool(const clsRenderWorkerPool &) = delete;
    clsRenderWorkerPool &operator=(const clsRenderWorkerPool &) = delete;

    // The program's pool for page jobs (defaultThreadCount threads). The quit
    // sequence shuts it down before the objects its jobs report to are gone.
    static clsRenderWorkerPool &shared();
    // The processors this process may use (affinity and CPU quota), at least 2 and
    // at most kMaxThreads.
    static int defaultThreadCount();
    static constexpr int kMaxThreads = 16;

    // Queues a task; false (and the task is not run) once the pool is shut down.
    // A task must not throw; whatever it throws is dropped.
    bool submit(std::function<void()> task);
    // Waits until nothing is queued or running; false when the time ran out.
    bool waitIdle(int msecs = -1);
    // Drops the tasks not yet started, waits for the running ones and ends the
    // threads. Further tasks are refused.
    void shutdown();

    int threadCount() const { return int(mThreads.size()); }

private:
    void loop();

    std::mutex mLock;
    std::condition_variable mWork;
    std::condition_variable mIdle;
    std::deque<std::function<void()>> mTasks;
    int mBusy = 0;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};
