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
//
// A task whose library work does not end within a grace after its stop (the pool's or
// its job's), or runs past its page's processor time where the work watch never looks,
// is written off (WrittenOffWork.h): the pool stops waiting for it, tells its caller
// why in place of its result, and gives its slot a new thread of the same number and
// lane; the old thread is let go and, should its task ever return, ends at once
// without touching the pool.
//
// A task may name the file versions it reads whose open keeps much (pdflib::opensCostly:
// a file of a million pages keeps 44 MB of cross-reference in every context that opens
// it, and one of millions of objects takes most of a second to read each time). Such a
// task is left to a thread that holds one of them open already, whatever its lane, part
// or the lane it keeps to, and another thread takes it only while kCostlyBehind or more
// of them wait: the
// pair on display, its content rectangles and the check's first pairs are drawn from one
// open instead of one a thread, and a check of many such pairs still spreads over all.
#include "pdf/FileStamp.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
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
    // A task with what its caller hears when it is written off.
    using WrittenOff = std::function<void(modWrittenOffWork::Cause cause)>;
    struct Job {
        // Hands its result back only when modWrittenOffWork::mayHandBack() says so.
        std::function<void()> run;
        // Told in place of run's result once its thread is written off (on the thread
        // that wrote it off, with none of the pool's locks held).
        WrittenOff writtenOff;
        // The stop of the job's round, which its page work obeys (RenderStop::JobScope
        // for the task's length): once told, the task is waited for a grace at most.
        std::shared_ptr<pdflib::RenderStop> stop;
        int lane = kAnyLane;
        int threads = kAllThreads;
        bool keepToLane = false;
        double place = kNoPlace;
        // The versions it reads whose open keeps much (costlyOf).
        std::vector<pdflib::FileVersion> costly;
    };
    bool submit(Job job);
    // Of the versions given (those a task reads), the ones whose open keeps much. Any
    // thread; reads no file.
    static std::vector<pdflib::FileVersion> costlyOf(std::initializer_list<std::optional<FileStamp>> stamps);
    // Tasks of a version that wait for the threads holding it before another thread
    // opens it too.
    static constexpr int kCostlyBehind = 8;
    static constexpr int kLanes = 2;  // one per document of a pair
    // Waits until nothing is queued or running, and no caller is being told of work
    // written off; false when the time ran out.
    bool waitIdle(int msecs = -1);
    // Drops the tasks not yet started, stops the page renders under way (their
    // tasks end with failures), waits a grace for the running tasks and ends the
    // threads; a task still in the library then is written off. Further tasks are
    // refused.
    void shutdown();

    int threadCount() const { return mStarted; }

private:
    struct Task {
        std::function<void()> run;
        int lane;
        int threads;  // the first threads that may run it
        bool keepToLane;  // only threads of its lane may run it
        double place;     // in its stretch of pages, or kNoPlace
        WrittenOff writtenOff;
        std::shared_ptr<pdflib::RenderStop> stop;
        std::vector<pdflib::FileVersion> costly;
    };
    struct Worker {
        int lane = kAnyLane;
        bool idle = true;  // waits for work and no task has woken it yet (a thread starts so)
        std::condition_variable wake;
        std::thread thread;
        std::shared_ptr<modWrittenOffWork::ThreadMark> mark;  // its thread's
        WrittenOff writtenOff;  // of the task it runs
        // The versions whose open keeps much that its cache holds, or that a task it runs
        // opens.
        std::vector<pdflib::FileVersion> costlyHeld;
    };
    // A thread's whole life; `pool` is left alone once the thread is written off.
    static void threadMain(clsRenderWorkerPool *pool, int index, std::shared_ptr<modWrittenOffWork::ThreadMark> mark,
                           std::shared_ptr<pdflib::RenderStop> stop, bool starting);
    bool startThread(int index, bool starting);  // under mLock once threads run
    // False when the thread was written off: it must end without touching the pool.
    bool loop(int index, modWrittenOffWork::ThreadMark &mark, bool starting);
    // The lookout's look: writes off what is overdue; true while tasks run.
    bool look();
    // Lets go of the thread of a written-off task and, unless the pool stops, gives its
    // slot a new one. Under mLock.
    void replaceWrittenOff(int index);
    // Tells a written-off task's caller, with none of the pool's locks held, and then
    // lowers mTelling (raised under mLock as the task was written off).
    void tellWrittenOff(const WrittenOff &told, modWrittenOffWork::Cause cause);
    // Waits under mLock until the thread is woken, giving its large documents back
    // when another open wants the room.
    void sleep(std::unique_lock<std::mutex> &l, Worker &me, RenderDocumentCache &cache);
    void wakeOneFor(const Task &task);  // under mLock
    bool wakeIfIdle(Worker &w);  // false when it is not asleep; under mLock
    int ownerOf(const Task &task) const;  // the thread whose part holds its place, or -1
    std::deque<Task>::iterator pick(int index);  // the task thread `index` runs next, under mLock
    bool behind(int owner) const;  // tasks of its part wait for thread `owner`, under mLock
    // Whether thread `index` may run the task at all (its threads), under mLock.
    bool mayRun(const Task &task, int index) const;
    // A thread other than `index` that holds one of the task's costly versions and may
    // run it, while fewer than kCostlyBehind of that version's tasks wait; or -1. Under mLock.
    int leftTo(const Task &task, int index) const;
    bool holdsFor(const Task &task, int index) const;  // thread `index` holds one of its versions

    std::mutex mLock;
    std::vector<std::unique_ptr<Worker>> mWorkers;
    std::condition_variable mIdle;
    std::deque<Task> mTasks;
    int mBusy = 0;
    int mTelling = 0;  // written-off tasks whose callers are being told
    int mWoken = 0;  // threads a new task woke that have not looked at the queue yet
    bool mStopping = false;
    int mStarted = 0;  // threads started (a slot keeps its number when its thread is replaced)
    // Ends the renders under way at shutdown; shared with the threads, which may outlive the pool.
    const std::shared_ptr<pdflib::RenderStop> mRenderStop = std::make_shared<pdflib::RenderStop>();
    std::unique_ptr<modWrittenOffWork::Lookout> mLookout;  // ends first: its looks read the workers
};
