/*
 * Keeps account of threads stuck in library work and decides when to give up on them. A thread
 * calls beginThread first and then brackets its work with enterWork and leaveWork, while its owner
 * asks overdue and calls writeOff. The flags of a mark change only under its lock, so a hand-back
 * and a write-off cannot both succeed for one piece of work. Process-wide counters, a list of
 * thread ids and the Ledger hold what must outlast a single mark. Lookout lends a thread to owners
 * that need regular looks.
 */
#include "pdf/rendering/WrittenOffWork.h"

#include "foundation/modDebug.h"
#include "platform/pdflib/PdfWorkLimit.h"
#include "platform/rawbitmap/ThreadName.h"

#include <QDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <utility>

namespace modWrittenOffWork {

namespace {

std::atomic<int> gGraceMs{kGraceMs};
std::atomic<double> gMarginSeconds{kMarginSeconds};
std::atomic<int> gWrittenOff{0};
std::atomic<int> gStillRunning{0};

// A plain pointer is enough: the shared pointer in ThreadEnd keeps the mark alive until after this
// is cleared.
thread_local ThreadMark *tMark = nullptr;

// The written-off threads that have not ended, by the system's id (for tests).
std::mutex &stillRunningLock()
{
    static std::mutex *lock = new std::mutex();  // never destroyed, as the ledger
    return *lock;
}
std::vector<int> &stillRunningIds()
{
    static std::vector<int> *ids = new std::vector<int>();
    return *ids;
}

// The thread's first thread-local object, so it goes last of them: a thread written off
// counts as running until nothing of it is left but its end.
struct ThreadEnd {
    std::shared_ptr<ThreadMark> mark;
    ~ThreadEnd()
    {
        tMark = nullptr;
        if (mark && mark->writtenOff()) {
            const int id = mark->threadId();
            {
                // The id goes before the counter falls, so whoever sees the counter at 0 finds no
                // id left over. The thread still runs here, so the system cannot yet have given
                // its id to another one.
                const std::lock_guard<std::mutex> l(stillRunningLock());
                std::vector<int> &ids = stillRunningIds();
                ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
            }
            gStillRunning.fetch_sub(1);
        }
    }
};

// Written-off work by file version.
class Ledger {
public:
    static Ledger &instance()
    {
        // Never destroyed: written-off threads may outlive the statics.
        static Ledger *ledger = new Ledger();
        return *ledger;
    }

    int note(const QString &key)
    {
        const std::lock_guard<std::mutex> l(mLock);
        // A key not seen before starts at 0, so its first note returns 1.
        return ++mCounts[key];
    }

    int count(const QString &key)
    {
        const std::lock_guard<std::mutex> l(mLock);
        // Looked up with find, so that asking about a document adds no entry for it.
        const auto it = mCounts.find(key);
        return it == mCounts.end() ? 0 : it->second;
    }

private:
    std::mutex mLock;
    std::map<QString, int> mCounts;
};

// The stamp is part of the key, so a file that is replaced or rewritten starts again at a count of
// 0. Without a stamp the path alone is the key, and such counts are kept apart from the stamped
// ones.
QString keyOf(const QString &path, const std::optional<FileStamp> &given)
{
    const std::optional<FileStamp> stamp = given ? given : FileStamp::of(path);
    if (!stamp)
        return path;
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(path)
        .arg(stamp->device)
        .arg(stamp->inode)
        .arg(stamp->size)
        .arg(stamp->modifiedNs);
}

QString seconds(double s) { return QString::number(s, 'g', 3); }

}  // namespace

int graceMs() { return gGraceMs.load(); }

void setGraceMs(int ms)
{
    // Zero and negative values are ignored and the earlier grace stays in force.
    if (ms > 0)
        gGraceMs.store(ms);
}

double marginSeconds() { return gMarginSeconds.load(); }

void setMarginSeconds(double s)
{
    if (std::isfinite(s) && s >= 0)
        gMarginSeconds.store(s);
}

// --- ThreadMark ------------------------------------------------------------------------

void ThreadMark::beginThread(std::shared_ptr<pdflib::RenderStop> stop)
{
    thread_local ThreadEnd end;
    end.mark = shared_from_this();
    tMark = this;
    const std::lock_guard<std::mutex> l(mLock);
    mThreadStop = std::move(stop);
    mWork = pdflib::ThreadWork::forThisThread();
    mThreadId = int(gettid());
}

int ThreadMark::threadId() const
{
    const std::lock_guard<std::mutex> l(mLock);
    return mThreadId;
}

ThreadMark *ThreadMark::current() { return tMark; }

void ThreadMark::enterWork(std::shared_ptr<pdflib::RenderStop> jobStop)
{
    const std::lock_guard<std::mutex> l(mLock);
    mInWork = true;
    mHandedBack = false;
    mJobStop = std::move(jobStop);
}

bool ThreadMark::leaveWork()
{
    std::shared_ptr<pdflib::RenderStop> stop;  // let go outside the lock
    const std::lock_guard<std::mutex> l(mLock);
    // The work flag and the job's stop are left as they are: after a write-off the mark never
    // returns to a state in which new work could be handed back.
    if (mWrittenOff)
        return false;
    mInWork = false;
    mHandedBack = false;
    stop = std::move(mJobStop);
    return true;
}

bool ThreadMark::handBack()
{
    const std::lock_guard<std::mutex> l(mLock);
    if (mWrittenOff)
        return false;
    mHandedBack = true;
    return true;
}

void ThreadMark::ended()
{
    const std::lock_guard<std::mutex> l(mLock);
    mEnded = true;
    mChanged.notify_all();
}

bool ThreadMark::writtenOff() const
{
    const std::lock_guard<std::mutex> l(mLock);
    return mWrittenOff;
}

bool ThreadMark::hasEnded() const
{
    const std::lock_guard<std::mutex> l(mLock);
    return mEnded;
}

std::optional<Cause> ThreadMark::overdue() const
{
    const std::lock_guard<std::mutex> l(mLock);
    if (!mInWork || mHandedBack || mWrittenOff || mEnded)
        return std::nullopt;
    // The earlier of the two stops counts. With a grace of 1000 ms, a job stopped at 4.2 s and a
    // thread stopped at 5.0 s, the work is overdue from 5.2 s on.
    std::optional<std::chrono::steady_clock::time_point> since;
    for (const pdflib::RenderStop *stop : {mThreadStop.get(), mJobStop.get()})
        if (const auto at = stop ? stop->stoppedAt() : std::nullopt; at && (!since || *at < *since))
            since = at;
    if (since && std::chrono::steady_clock::now() - *since >= std::chrono::milliseconds(graceMs()))
        return Cause::NotEndedAfterStop;
    // Reached also when a stop was told but its grace is not over yet, so the time limit can end
    // the wait sooner.
    if (mWork && mWork->secondsPastLimit() > marginSeconds())
        return Cause::PastTimeLimit;
    return std::nullopt;
}

bool ThreadMark::writeOff()
{
    std::shared_ptr<pdflib::ThreadWork> work;
    {
        const std::lock_guard<std::mutex> l(mLock);
        if (!mInWork || mHandedBack || mWrittenOff || mEnded)
            return false;
        // Flag, counters and id are set under one hold of the lock. The thread's end reads the
        // flag under the same lock, so it cannot take away a count or an id that has not been
        // added yet. The id list's lock is taken inside the mark's lock here; taking them the
        // other way round elsewhere could deadlock.
        mWrittenOff = true;
        work = mWork;
        gWrittenOff.fetch_add(1);
        gStillRunning.fetch_add(1);
        const std::lock_guard<std::mutex> ids(stillRunningLock());
        stillRunningIds().push_back(mThreadId);
    }
    // Called with the mark's lock released, so the thread is not held up in leaveWork meanwhile.
    if (work)
        work->writeOff();
    return true;
}

bool ThreadMark::waitEnded(std::chrono::steady_clock::time_point until) const
{
    std::unique_lock<std::mutex> l(mLock);
    // The condition is checked before sleeping too, so a thread that ended earlier is reported at
    // once, even when `until` has passed.
    return mChanged.wait_until(l, until, [this] { return mEnded; });
}

bool mayHandBack()
{
    ThreadMark *const mark = ThreadMark::current();
    return !mark || mark->handBack();
}

// --- Lookout ---------------------------------------------------------------------------

Lookout::Lookout(std::function<bool()> look) : mLook(std::move(look)), mThread([this] { run(); }) {}

Lookout::~Lookout()
{
    {
        // Set under the lock, so that run cannot miss it between its check and its sleep.
        const std::lock_guard<std::mutex> l(mLock);
        mEnd = true;
    }
    mWake.notify_all();
    // Must not be reached from inside `look`, as the thread would then join itself.
    mThread.join();
}

void Lookout::wake()
{
    {
        const std::lock_guard<std::mutex> l(mLock);
        mWoken = true;
    }
    mWake.notify_all();
}

void Lookout::run()
{
    qv::nameThisThread("qv-lookout");
    std::unique_lock<std::mutex> l(mLock);
    bool busy = false;
    const auto woken = [this] { return mEnd || mWoken; };
    while (!mEnd) {
        // While something is at work it is looked at every kEvery; else once woken.
        if (busy)
            mWake.wait_for(l, kEvery, woken);
        else
            mWake.wait(l, woken);
        if (mEnd)
            break;
        // Cleared before the look, not after it: a wake that arrives during the look stays set and
        // brings another look without delay.
        mWoken = false;
        // The look runs unlocked because wake may be called under the owner's locks; if `look`
        // needed one of those while this lock was held, the two threads would block each other.
        l.unlock();
        busy = mLook();
        l.lock();
    }
}

// --- the words and the counts ----------------------------------------------------------

QString noteWrittenOff(Cause cause, const QString &what, std::initializer_list<Document> documents)
{
    QString why = cause == Cause::PastTimeLimit
                      ? what + QStringLiteral(" takes more than ") + seconds(pdflib::pageWorkSeconds()) +
                            QStringLiteral(" s of processor time to draw in a part of the library that cannot be "
                                           "stopped: its work was written off")
                      : what + QStringLiteral(" was still at work ") + seconds(graceMs() / 1000.0) +
                            QStringLiteral(" s after it was stopped: its work was written off");
    for (const Document &d : documents) {
        if (d.path.isEmpty())
            continue;
        // Equality makes the notice appear once: with a limit of 3, the third write-off adds it,
        // while the first, second and fourth do not. A document listed twice in one call is
        // counted twice.
        if (Ledger::instance().note(keyOf(d.path, d.stamp)) == kMostPerDocument)
            why += QStringLiteral("; ") + QDir::toNativeSeparators(d.path) +
                   QStringLiteral(" is taken as damaged from now on");
    }
    modDebug::debug(QStringLiteral("modWrittenOffWork.noteWrittenOff - ") + why);
    return why;
}

QString damagedReason(const QString &path, const std::optional<FileStamp> &stamp)
{
    const int times = Ledger::instance().count(keyOf(path, stamp));
    if (times < kMostPerDocument)
        return QString();
    return QStringLiteral("the document is taken as damaged: the work on its pages had to be written off %1 times")
        .arg(times);
}

// A running total that never falls, unlike the count of those still running.
int writtenOffThreads() { return gWrittenOff.load(); }

int writtenOffStillRunning() { return gStillRunning.load(); }

std::vector<int> writtenOffThreadIds()
{
    const std::lock_guard<std::mutex> l(stillRunningLock());
    return stillRunningIds();
}

bool waitForWrittenOffThreads(int msecs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
    while (gStillRunning.load() > 0) {
        // The count is checked before the time, so with 0 ms the call still returns true when no
        // such thread is left.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace modWrittenOffWork
