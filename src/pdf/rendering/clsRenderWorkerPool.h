#pragma once
// The threads that render pages. They live as long as the pool, so each keeps its own
// PDF library context and its open documents from one job to the next (a document
// large against the memory budget only until another open wants the room: a thread
// gives it back between jobs, and looks now and then while it sleeps). Tasks run in
// the order they were queued, on whichever thread is free. A task may name a lane
// (the document it renders): a thread takes its own lane's tasks first, so its
// fonts and glyphs stay those of one document, and any other task when its lane
// is empty, so no thread idles while work waits. A new task wakes the idle thread
// of the lowest number (of its lane when one is idle): with fewer tasks in flight
// than threads, the same few threads do the work and keep their caches warm, and
// the others never load the documents' fonts. A task may also name its place in a
// stretch of pages (0 to 1): the stretch is shared out between the lane's threads in
// equal parts, each thread takes the tasks of its own part first, and another's only
// while that one is busy, so a document made of parts with fonts and images of their
// own has each part read by few threads. Another thread takes a part's task only when
// the part's own thread has fallen behind. A task of no lane with a place (a pair
// drawn on one thread) has a part for each thread.
#include "platform/pdflib/PdfRenderStop.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RenderDocumentCache;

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
    // A task must not throw; whatever it throws is dropped. `threads` > 0 keeps it
    // to the pool's first that many threads, so work that would not gain from more
    // threads does not make the others load its documents and fonts.
    // `keepToLane` leaves the task to the threads of its lane alone (when it may run on
    // one), so no thread ever loads the other document's fonts: for work that comes
    // in equal parts for both lanes, like the all-pages check's pairs.
    // `place` (0 to 1, or kNoPlace) is where its page lies in a stretch of pages.
    bool submit(std::function<void()> task, int lane = kAnyLane, int threads = kAllThreads, bool keepToLane = false,
                double place = kNoPlace);
    static constexpr int kAnyLane = -1;
    static constexpr double kNoPlace = -1.0;
    static constexpr int kAllThreads = 0x7fffffff;
    static constexpr int kLanes = 2;  // one per document of a pair
    // Waits until nothing is queued or running; false when the time ran out.
    bool waitIdle(int msecs = -1);
    // Drops the tasks not yet started, stops the page renders under way (their
    // tasks end with failures), waits for the running tasks and ends the threads.
    // Further tasks are refused.
    void shutdown();

    int threadCount() const { return int(mThreads.size()); }

private:
    struct Task {
        std::function<void()> run;
        int lane;
        int threads;  // the first threads that may run it
        bool keepToLane;  // only threads of its lane may run it
        double place;     // in its stretch of pages, or kNoPlace
    };
    struct Worker {
        int lane = kAnyLane;
        bool idle = true;  // waits for work and no task has woken it yet (a thread starts so)
        std::condition_variable wake;
    };
    void loop(int index);
    // Waits under mLock until the thread is woken, giving its large documents back
    // when another open wants the room.
    void sleep(std::unique_lock<std::mutex> &l, Worker &me, RenderDocumentCache &cache);
    void wakeOneFor(const Task &task);  // under mLock
    int ownerOf(const Task &task) const;  // the thread whose part holds its place, or -1
    std::deque<Task>::iterator pick(int index);  // the task thread `index` runs next, under mLock
    bool behind(int owner) const;  // tasks of its part wait for thread `owner`, under mLock

    std::mutex mLock;
    std::vector<std::unique_ptr<Worker>> mWorkers;
    std::condition_variable mIdle;
    std::deque<Task> mTasks;
    int mBusy = 0;
    int mWoken = 0;  // threads a new task woke that have not looked at the queue yet
    bool mStopping = false;
    pdflib::RenderStop mRenderStop;  // ends the renders under way at shutdown
    std::vector<std::thread> mThreads;
};
