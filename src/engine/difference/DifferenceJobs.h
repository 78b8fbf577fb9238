#pragma once
// The threads the difference jobs run on. A job starts at once, on a thread that has
// ended its last job and waits for the next or else on a new one, so a job never
// waits behind another. Threads stay for the next job: the all-pages check hands in a
// job for each pair, and a thread that ends gives its stack back to the system, which
// has every processor running the program flush its address translations (on a
// virtual machine an interrupt to each, hundreds of times a check). A thread left
// without a job for `idleEnd` ends.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

class DifferenceJobs {
public:
    explicit DifferenceJobs(std::chrono::milliseconds idleEnd = std::chrono::seconds(30));
    // Waits for every job, then ends the threads.
    ~DifferenceJobs();
    DifferenceJobs(const DifferenceJobs &) = delete;
    DifferenceJobs &operator=(const DifferenceJobs &) = delete;

    // Throws std::system_error when no thread is free and none can be started; the
    // job is then not taken.
    void start(std::function<void()> job);
    // Waits for every job started to end (msecs < 0: however long); false on time-out.
    bool waitForAll(int msecs);
    // The threads there are, busy or waiting for a job.
    int threads();

private:
    struct Worker {
        std::thread thread;
        bool ended = false;
    };
    void work(Worker &me);
    void reapLocked();

    const std::chrono::milliseconds mIdleEnd;
    std::mutex mLock;
    std::condition_variable mWork;  // a job came, or the threads are to end
    std::condition_variable mIdle;  // the last job running ended
    std::deque<std::function<void()>> mQueue;
    std::list<Worker> mWorkers;  // a list: each thread keeps a reference to its own entry
    int mWaiting = 0;            // threads waiting for a job
    int mUnfinished = 0;         // jobs taken and not ended
    bool mStopping = false;
};

// The program's one set of difference threads.
DifferenceJobs &differenceJobs();
