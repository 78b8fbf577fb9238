#include "pdf/rendering/clsRenderWorkerPool.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/RenderMemory.h"
#include "platform/rawbitmap/ThreadName.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/rawbitmap/UsableCpus.h"

#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace {
// Library contexts besides the pool's threads: the main thread's, the two thumbnail
// workers' and the report's page-inputs reader's.
constexpr int kOtherContexts = 4;
}  // namespace

clsRenderWorkerPool::clsRenderWorkerPool(int threads)
{
    const int n = std::max(1, threads);
    modRenderMemory::keepPicturesOutOfThreadHeaps();
    modRenderMemory::shareCacheBudget(n + kOtherContexts);
    for (int i = 0; i < n; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->lane = n >= kLanes ? i % kLanes : kAnyLane;
        mWorkers.push_back(std::move(worker));
    }
    try {
        mLookout = std::make_unique<modWrittenOffWork::Lookout>([this] { return look(); });
    } catch (const std::system_error &e) {
        // Without it the shutdown still writes off what does not end.
        modDebug::debug(QStringLiteral("clsRenderWorkerPool - no lookout: ") + QString::fromUtf8(e.what()));
    }
    const std::lock_guard<std::mutex> l(mLock);
    for (int i = 0; i < n && startThread(i, true); ++i)
        ++mStarted;
    if (mStarted == 0)
        mStopping = true;  // no thread to be had: every task is refused
}

bool clsRenderWorkerPool::startThread(int index, bool starting)
{
    Worker &w = *mWorkers[size_t(index)];
    auto mark = std::make_shared<modWrittenOffWork::ThreadMark>();
    try {
        w.thread = std::thread(threadMain, this, index, mark, mRenderStop, starting);
    } catch (const std::system_error &e) {
        modDebug::debug(QStringLiteral("clsRenderWorkerPool - ") + QString::fromUtf8(e.what()));
        return false;
    }
    w.mark = std::move(mark);
    return true;
}

clsRenderWorkerPool::~clsRenderWorkerPool() { shutdown(); }

clsRenderWorkerPool &clsRenderWorkerPool::shared()
{
    static clsRenderWorkerPool pool(defaultThreadCount());
    return pool;
}

int clsRenderWorkerPool::defaultThreadCount() { return std::clamp(qv::usableCpuCount(), 2, kMaxThreads); }

bool clsRenderWorkerPool::submit(std::function<void()> task, int lane, int threads, bool keepToLane, double place)
{
    Job job;
    job.run = std::move(task);
    job.lane = lane;
    job.threads = threads;
    job.keepToLane = keepToLane;
    job.place = place;
    return submit(std::move(job));
}

bool clsRenderWorkerPool::submit(Job job)
{
    {
        std::lock_guard<std::mutex> l(mLock);
        if (mStopping)
            return false;
        const int taskLane = job.lane < 0 ? kAnyLane : job.lane % kLanes;
        const int allowed = job.threads > 0 ? job.threads : kAllThreads;
        // Threads take lanes in turn, so any kLanes of the first threads hold one of
        // each lane; with fewer, a task kept to its lane might never run.
        const bool strict = job.keepToLane && taskLane != kAnyLane && std::min(allowed, mStarted) >= kLanes;
        mTasks.push_back({std::move(job.run), taskLane, allowed, strict,
                          job.place >= 0 && job.place < 1 ? job.place : kNoPlace, std::move(job.writtenOff),
                          std::move(job.stop), std::move(job.costly)});
        wakeOneFor(mTasks.back());
    }
    return true;
}

std::vector<pdflib::FileVersion> clsRenderWorkerPool::costlyOf(std::initializer_list<std::optional<FileStamp>> stamps)
{
    std::vector<pdflib::FileVersion> costly;
    for (const std::optional<FileStamp> &stamp : stamps)
        if (stamp && pdflib::opensCostly(stamp->version()) &&
            std::find(costly.begin(), costly.end(), stamp->version()) == costly.end())
            costly.push_back(stamp->version());
    return costly;
}

bool clsRenderWorkerPool::mayRun(const Task &task, int index) const
{
    // Its lane is not asked: a lane keeps a document's fonts warm, which an open of a
    // costly file outweighs.
    return index < task.threads && index < mStarted && mWorkers[size_t(index)]->mark;
}

bool clsRenderWorkerPool::holdsFor(const Task &task, int index) const
{
    const std::vector<pdflib::FileVersion> &held = mWorkers[size_t(index)]->costlyHeld;
    return std::any_of(task.costly.begin(), task.costly.end(), [&](const pdflib::FileVersion &v) {
        return std::find(held.begin(), held.end(), v) != held.end();
    });
}

int clsRenderWorkerPool::leftTo(const Task &task, int index) const
{
    if (task.costly.empty() || (index >= 0 && holdsFor(task, index)))
        return -1;
    for (const pdflib::FileVersion &v : task.costly) {
        const auto waiting = std::count_if(mTasks.begin(), mTasks.end(), [&](const Task &t) {
            return std::find(t.costly.begin(), t.costly.end(), v) != t.costly.end();
        });
        if (waiting >= kCostlyBehind)
            continue;  // its holders have fallen behind: another thread may open it too
        for (int i = 0; i < int(mWorkers.size()); ++i) {
            const std::vector<pdflib::FileVersion> &held = mWorkers[size_t(i)]->costlyHeld;
            if (i != index && mayRun(task, i) && std::find(held.begin(), held.end(), v) != held.end())
                return i;
        }
    }
    return -1;
}

int clsRenderWorkerPool::ownerOf(const Task &task) const
{
    if (task.place < 0)
        return -1;
    if (task.lane == kAnyLane) {
        // Work for both lanes (a pair drawn on one thread): a part for every thread.
        const int usable = int(std::min({size_t(mStarted), mWorkers.size(), size_t(task.threads)}));
        return usable > 0 ? std::min(usable - 1, int(task.place * usable)) : -1;
    }
    if (mWorkers.size() < size_t(kLanes))
        return -1;
    // Threads take lanes in turn: the lane's threads among the first `usable` are
    // lane, lane + kLanes, ...
    // A stretch has as many parts as the lane with more threads, so a part is the
    // same pages in both lanes; the lane with fewer threads leaves its last part to
    // whichever of them is free.
    const int usable = int(std::min({size_t(mStarted), mWorkers.size(), size_t(task.threads)}));
    const int parts = (usable + kLanes - 1) / kLanes;
    if (parts <= 0)
        return -1;
    const int owner = task.lane + kLanes * std::min(parts - 1, int(task.place * parts));
    return owner < usable ? owner : -1;
}

void clsRenderWorkerPool::wakeOneFor(const Task &task)
{
    const int lane = task.lane;
    // A task left to the thread that holds its file open: that thread looks at the
    // queue before it sleeps.
    if (const int holder = leftTo(task, -1); holder >= 0) {
        wakeIfIdle(*mWorkers[size_t(holder)]);
        return;
    }
    if (const int owner = ownerOf(task); owner >= 0) {
        if (wakeIfIdle(*mWorkers[size_t(owner)]))
            return;
        // Its thread is on a page already: another thread may help out only once
        // that one has fallen behind.
        if (!behind(owner))
            return;
    }
    // Every thread may take any task, so one woken thread is enough; a thread busy
    // now looks at the queue before it sleeps, so a task with no idle thread waits
    // for the first that is done.
    Worker *chosen = nullptr;
    const size_t most = std::min({size_t(mStarted), mWorkers.size(), size_t(task.threads)});
    for (size_t i = 0; i < most; ++i) {
        Worker &w = *mWorkers[i];
        if (!w.idle || (task.keepToLane && w.lane != lane))
            continue;
        if (lane == kAnyLane || w.lane == kAnyLane || w.lane == lane) {
            chosen = &w;
            break;
        }
        if (!chosen)
            chosen = &w;
    }
    if (chosen)
        wakeIfIdle(*chosen);
}

bool clsRenderWorkerPool::wakeIfIdle(Worker &w)
{
    if (!w.idle)
        return false;
    w.idle = false;
    ++mWoken;
    w.wake.notify_one();
    return true;
}

bool clsRenderWorkerPool::waitIdle(int msecs)
{
    std::unique_lock<std::mutex> l(mLock);
    // Idle: every thread asleep, none woken for a task another thread took first.
    auto idle = [this] { return mTasks.empty() && mBusy == 0 && mTelling == 0 && (mWoken == 0 || mStopping); };
    if (msecs < 0) {
        mIdle.wait(l, idle);
        return true;
    }
    return mIdle.wait_for(l, std::chrono::milliseconds(msecs), idle);
}

void clsRenderWorkerPool::shutdown()
{
    // Pages being drawn are given up rather than finished: their tasks hand back
    // failures, which nobody waits for once the pool stops.
    mRenderStop->stop();
    std::vector<std::shared_ptr<modWrittenOffWork::ThreadMark>> marks;
    std::unique_ptr<modWrittenOffWork::Lookout> lookout;
    {
        std::lock_guard<std::mutex> l(mLock);
        mStopping = true;
        mTasks.clear();
        for (auto &w : mWorkers) {
            w->idle = false;
            w->wake.notify_all();
            marks.push_back(w->mark);
        }
        lookout = std::move(mLookout);  // no task starts any more to wake it
    }
    // From here on the shutdown decides what is written off.
    lookout.reset();
    // One grace for all of them: a page that obeys its stop ends within milliseconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(modWrittenOffWork::graceMs());
    for (const auto &mark : marks)
        if (mark)
            mark->waitEnded(until);
    std::vector<WrittenOff> tell;
    {
        std::lock_guard<std::mutex> l(mLock);
        for (int i = 0; i < int(mWorkers.size()); ++i) {
            Worker &w = *mWorkers[size_t(i)];
            if (w.mark && w.mark->writeOff()) {
                tell.push_back(std::move(w.writtenOff));
                ++mTelling;
                replaceWrittenOff(i);
            }
        }
    }
    for (const WrittenOff &told : tell)
        tellWrittenOff(told, modWrittenOffWork::Cause::NotEndedAfterStop);
    // What is left is out of the library's work: it ends in a moment.
    for (auto &w : mWorkers)
        if (w->thread.joinable())
            w->thread.join();
    mIdle.notify_all();
}

void clsRenderWorkerPool::replaceWrittenOff(int index)
{
    Worker &w = *mWorkers[size_t(index)];
    --mBusy;
    mIdle.notify_all();
    w.thread.detach();
    w.mark.reset();
    w.writtenOff = nullptr;
    w.costlyHeld.clear();  // the old thread keeps its documents; the new one holds none
    modDebug::debug(QStringLiteral("clsRenderWorkerPool - the task of qv-render-%1 was written off").arg(index));
    if (mStopping)
        return;
    // The new thread looks at the queue as it starts: a task of its part may wait.
    w.idle = false;
    if (!startThread(index, false))
        modDebug::debug(QStringLiteral("clsRenderWorkerPool - qv-render-%1 has no thread now").arg(index));
}

bool clsRenderWorkerPool::look()
{
    std::vector<std::pair<WrittenOff, modWrittenOffWork::Cause>> tell;
    bool busy = false;
    {
        std::lock_guard<std::mutex> l(mLock);
        for (int i = 0; i < int(mWorkers.size()); ++i) {
            Worker &w = *mWorkers[size_t(i)];
            const std::optional<modWrittenOffWork::Cause> cause = w.mark ? w.mark->overdue() : std::nullopt;
            if (!cause || !w.mark->writeOff())
                continue;
            tell.emplace_back(std::move(w.writtenOff), *cause);
            ++mTelling;
            replaceWrittenOff(i);
        }
        busy = mBusy > 0;
    }
    for (const auto &[told, cause] : tell)
        tellWrittenOff(told, cause);
    return busy;
}

void clsRenderWorkerPool::tellWrittenOff(const WrittenOff &told, modWrittenOffWork::Cause cause)
{
    // Counted until it has returned: whoever it tells may go once waitIdle returns.
    const auto lowered = qScopeGuard([this] {
        std::lock_guard<std::mutex> l(mLock);
        --mTelling;
        mIdle.notify_all();
    });
    if (told)
        told(cause);
}

bool clsRenderWorkerPool::behind(int owner) const
{
    constexpr int kBehind = 2;  // tasks of its part waiting
    return std::count_if(mTasks.begin(), mTasks.end(), [&](const Task &t) { return ownerOf(t) == owner; }) >= kBehind;
}

std::deque<clsRenderWorkerPool::Task>::iterator clsRenderWorkerPool::pick(int index)
{
    const int lane = mWorkers[size_t(index)]->lane;
    // A task that keeps to fewer threads than this one's number is not for it, nor
    // one kept to another lane, nor one of another thread's part unless that thread
    // has fallen behind: taking it would read that part's fonts once more, and a
    // thread waiting for its own part's next page loses less.
    const auto mine = [&](const Task &t) {
        if (index >= t.threads)
            return false;
        // A file whose open keeps much is read where it is open already, whatever the
        // task's lane or part: that saves an open, which costs more than the fonts a
        // lane or a part keeps warm.
        if (!t.costly.empty()) {
            if (holdsFor(t, index))
                return true;
            if (leftTo(t, index) >= 0)
                return false;
        }
        if (t.keepToLane && t.lane != lane)
            return false;
        const int owner = ownerOf(t);
        return owner < 0 || owner == index || behind(owner);
    };
    const auto ownLane = [&](const Task &t) {
        return mine(t) && (lane == kAnyLane || t.lane == lane || t.lane == kAnyLane);
    };
    const auto ownPart = [&](const Task &t) {
        return ownLane(t) && ownerOf(t) == index;
    };
    // Of this thread's part; else the oldest of its lane (or of none); else the
    // oldest of all.
    if (const auto it = std::find_if(mTasks.begin(), mTasks.end(), ownPart); it != mTasks.end())
        return it;
    if (const auto it = std::find_if(mTasks.begin(), mTasks.end(), ownLane); it != mTasks.end())
        return it;
    return std::find_if(mTasks.begin(), mTasks.end(), mine);
}

void clsRenderWorkerPool::sleep(std::unique_lock<std::mutex> &l, Worker &me, RenderDocumentCache &cache)
{
    // A thread asleep with a large document open looks now and then whether another
    // open wants its room: nothing else would wake it.
    cache.waitGivingBack(me.wake, l, [&] { return mStopping || !me.idle; });
}

void clsRenderWorkerPool::threadMain(clsRenderWorkerPool *pool, int index,
                                     std::shared_ptr<modWrittenOffWork::ThreadMark> mark,
                                     std::shared_ptr<pdflib::RenderStop> stop, bool starting)
{
    pdflib::RenderStop::setForThisThread(stop.get());
    mark->beginThread(std::move(stop));
    if (pool->loop(index, *mark, starting))
        mark->ended();
}

bool clsRenderWorkerPool::loop(int index, modWrittenOffWork::ThreadMark &mark, bool starting)
{
    qv::nameThisThread(("qv-render-" + std::to_string(index)).c_str());
    RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
    cache.setGivesBackOnRequest(true);
    cache.setGivesWayToReaders(true);
    Worker &me = *mWorkers[size_t(index)];
    // The lock is let go only to run a task or to sleep: a thread that has finished
    // a task is idle again by the time anyone sees the pool idle, so the next task
    // wakes the same low-numbered thread rather than one more.
    // A thread starts asleep: one that starts late under load must not take a
    // task that was meant to wake a lower thread. One that takes a written-off
    // thread's place looks at the queue first.
    std::unique_lock<std::mutex> l(mLock);
    for (;;) {
        auto it = mTasks.end();
        while (!mStopping && (starting || (it = pick(index)) == mTasks.end())) {
            if (!starting)
                me.idle = true;  // at the start, a wake given before the thread got here stays
            starting = false;
            sleep(l, me, cache);
            if (!mStopping) {
                --mWoken;
                mIdle.notify_all();  // it may find nothing and sleep again
            }
        }
        me.idle = false;
        if (mStopping)
            return true;
        std::function<void()> task = std::move(it->run);
        const std::shared_ptr<pdflib::RenderStop> jobStop = std::move(it->stop);
        me.writtenOff = std::move(it->writtenOff);
        // Claimed as it starts, so that the version's next tasks wait for this open
        // rather than make their own beside it.
        for (const pdflib::FileVersion &v : it->costly)
            if (std::find(me.costlyHeld.begin(), me.costlyHeld.end(), v) == me.costlyHeld.end())
                me.costlyHeld.push_back(v);
        mTasks.erase(it);
        if (++mBusy == 1 && mLookout)
            mLookout->wake();
        mark.enterWork(jobStop);
        l.unlock();
        try {
            const pdflib::RenderStop::JobScope scope(jobStop.get());
            task();
        } catch (...) {
            // Nothing leaves a render thread; the task reports its own failures.
        }
        task = nullptr;  // what the task holds dies on this thread, outside the lock
        if (!mark.leaveWork())
            return false;  // written off: the pool has let go of this thread
        cache.giveBackIfWanted();
        std::vector<pdflib::FileVersion> held = cache.costlyVersions();
        l.lock();
        me.costlyHeld = std::move(held);
        me.writtenOff = nullptr;
        --mBusy;
        mIdle.notify_all();
    }
}
