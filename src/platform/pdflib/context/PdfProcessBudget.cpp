#include "platform/pdflib/context/PdfProcessBudget.h"

#include "platform/pdflib/context/PdfDocumentBudget.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/routes/PdfSharedBytes.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace pdflib {

namespace detail {

namespace {

constexpr int64_t kMostDefaultBytes = int64_t(1) << 30;
// A stop is looked at this often while a page waits: the stop has no way to wake it.
constexpr std::chrono::milliseconds kStopLook{20};

int64_t defaultBudget()
{
    if (const char *mb = std::getenv("QUORVEL_MEMORY_BUDGET_MB")) {
        char *end = nullptr;
        const long long v = std::strtoll(mb, &end, 10);
        if (end != mb && *end == '\0' && v > 0 && v < (int64_t(1) << 40))
            return int64_t(v) << 20;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMostDefaultBytes;
    return std::min(int64_t(pages) * int64_t(pageSize) / 4, kMostDefaultBytes);
}

// What the budget holds besides the pages' counts: the large documents open, and the
// large pictures kept once for every context (PdfSharedBytes.h), which no page counts
// once its read has kept them.
int64_t heldBeside() { return documentBytesHeld() + sharedPictureBytes(); }

// The counts are atomic, so that a page's work takes and gives without a lock while
// there is room; the lock and the wake-up are for pages that wait, and for the begin
// and end of a page's work, whose thread may be written off meanwhile.
class State {
public:
    static State &instance()
    {
        // Never destroyed: pages may end on any thread during exit.
        static State *state = new State();
        return *state;
    }

    void begin(const ThreadWork &work)
    {
        mUnderWay.fetch_add(1);
        const std::lock_guard<std::mutex> l(mLock);
        Thread &t = mThreads[&work];
        ++t.pages;
        t.writtenOff = t.writtenOff || work.writtenOff();
        if (t.writtenOff)
            mWrittenOff.fetch_add(1);
    }

    void end(const ThreadWork &work)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            const auto it = mThreads.find(&work);
            if (it != mThreads.end()) {
                if (it->second.writtenOff)
                    mWrittenOff.fetch_sub(1);
                if (--it->second.pages == 0) {
                    mThreads.erase(it);
                    if (mTurn.load() == &work)
                        mTurn.store(nullptr);  // the next large page's, woken below
                }
            }
        }
        mUnderWay.fetch_sub(1);
        wakeWaiting();
    }

    // The pages of a thread written off never give back what they hold, and may never
    // allocate again: waiting for them to go on would be waiting for ever.
    void writeOff(const ThreadWork &work)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            const auto it = mThreads.find(&work);
            if (it == mThreads.end() || it->second.writtenOff)
                return;
            it->second.writtenOff = true;
            mWrittenOff.fetch_add(it->second.pages);
        }
        wakeWaiting();
    }

    bool take(int64_t bytes, int64_t holding, int64_t turnAt)
    {
        if (holding + bytes > turnAt && !awaitTurn())
            return false;
        int64_t held = mHeld.load();
        while (held + heldBeside() + bytes <= mBudget.load() || goingOn() <= 1)
            if (mHeld.compare_exchange_weak(held, held + bytes))
                return true;
        const RenderStop *stop = RenderStop::forThisThread();
        std::unique_lock<std::mutex> l(mLock);
        const auto me = mWaitersHolding.insert(holding);
        mWaiting.fetch_add(1);
        mChanged.notify_all();  // the others may all be waiting now
        // Every page under way waiting: the one that holds the most goes on, as it
        // may be nearest its end, and one that holds little would add a page's worth.
        const auto goesOn = [&] {
            return mHeld.load() + heldBeside() + bytes <= mBudget.load() ||
                   (mWaiting.load() >= goingOn() && holding >= *mWaitersHolding.rbegin());
        };
        bool stopped = false;
        while (!goesOn()) {
            if (stop && stop->stopped()) {
                stopped = true;
                break;
            }
            mChanged.wait_for(l, kStopLook);
        }
        mWaitersHolding.erase(me);
        mWaiting.fetch_sub(1);
        if (stopped)
            return false;
        mHeld.fetch_add(bytes);
        return true;
    }

    // One large page at a time (kTurnWorkBytes): the calling thread's page takes the
    // turn, waiting while another page holds it and goes on. The waiting page stands by
    // meanwhile, so that the holder, if it waits for room, goes on when the others wait.
    // False when the waiting page's render was stopped.
    bool awaitTurn()
    {
        const ThreadWork *const me = &thisThreadWork();
        if (mTurn.load() == me)
            return true;
        const RenderStop *stop = RenderStop::forThisThread();
        std::unique_lock<std::mutex> l(mLock);
        const auto turnIsMine = [&] {
            const ThreadWork *holder = nullptr;
            return mTurn.compare_exchange_strong(holder, me) || holder == me;
        };
        if (turnIsMine())
            return true;
        Thread &mine = mThreads[me];  // under way: its page is counting
        mine.standingBy += 1;
        mStandingBy.fetch_add(1);
        mTurnWaiting.fetch_add(1);
        mChanged.notify_all();  // a page waiting for room may go on now
        bool stopped = false;
        while (!turnIsMine() && holderGoesOn()) {
            if (stop && stop->stopped()) {
                stopped = true;
                break;
            }
            mChanged.wait_for(l, kStopLook);
        }
        mTurnWaiting.fetch_sub(1);
        mStandingBy.fetch_sub(1);
        mine.standingBy -= 1;
        return !stopped;
    }

    void standBy(int by)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            const auto it = mThreads.find(&thisThreadWork());
            if (it != mThreads.end())
                it->second.standingBy += by;
        }
        mStandingBy.fetch_add(by);
        wakeWaiting();  // a page that waits for the one this waits for may go on now
    }

    void give(int64_t bytes)
    {
        mHeld.fetch_sub(bytes);
        wakeWaiting();
    }

    void set(int64_t bytes)
    {
        mBudget.store(bytes);
        wakeWaiting();
    }

    int64_t budget() const { return mBudget.load(); }
    int64_t held() const { return mHeld.load(); }
    int waiting() const { return mWaiting.load(); }
    int turnWaiting() const { return mTurnWaiting.load(); }
    bool holdsTurn() const { return mTurn.load() == &thisThreadWork(); }

private:
    // The pages under way that someone still waits for, and that wait for nobody.
    int goingOn() const { return mUnderWay.load() - mWrittenOff.load() - mStandingBy.load(); }

    // Under mLock: the page that holds the turn is under way, neither written off nor
    // waiting for another page's work (which may be the waiting page's own).
    bool holderGoesOn() const
    {
        const auto it = mThreads.find(mTurn.load());
        return it != mThreads.end() && !it->second.writtenOff && it->second.standingBy == 0;
    }

    void wakeWaiting()
    {
        if (mWaiting.load() == 0 && mTurnWaiting.load() == 0)
            return;
        const std::lock_guard<std::mutex> l(mLock);  // a page about to wait is waiting once this is had
        mChanged.notify_all();
    }

    std::mutex mLock;
    std::condition_variable mChanged;
    std::atomic<int64_t> mBudget{defaultBudget()};
    std::atomic<int64_t> mHeld{0};
    std::atomic<int> mUnderWay{0};
    std::atomic<int> mWaiting{0};
    std::atomic<int> mWrittenOff{0};  // pages under way on threads written off
    std::atomic<int> mStandingBy{0};  // pages under way that wait for another's work
    std::atomic<int> mTurnWaiting{0};  // pages waiting for the large pages' turn
    std::atomic<const ThreadWork *> mTurn{nullptr};  // the thread whose page holds it
    std::multiset<int64_t> mWaitersHolding;  // what each waiting page holds
    struct Thread {
        int pages = 0;  // under way (a thread may work on pages of two contexts at once)
        bool writtenOff = false;
        int standingBy = 0;  // its page waits for another's work
    };
    std::map<const ThreadWork *, Thread> mThreads;  // the threads with pages under way
};

}  // namespace

void beginPageWork() { State::instance().begin(thisThreadWork()); }
void endPageWork() { State::instance().end(thisThreadWork()); }
void writeOffPageWork(const ThreadWork &work) { State::instance().writeOff(work); }
bool takePageBytes(int64_t bytes, int64_t holding, int64_t turnAt)
{
    return State::instance().take(bytes, holding, turnAt);
}
void givePageBytes(int64_t bytes) { State::instance().give(bytes); }
bool holdsLargeTurn() { return State::instance().holdsTurn(); }
void beginStandingBy() { State::instance().standBy(1); }
void endStandingBy() { State::instance().standBy(-1); }

}  // namespace detail

int64_t processMemoryBudget() { return detail::State::instance().budget(); }

void setProcessMemoryBudget(int64_t bytes) { detail::State::instance().set(std::max<int64_t>(bytes, 0)); }

int64_t processMemoryHeld() { return detail::State::instance().held(); }

int processMemoryWaiting() { return detail::State::instance().waiting(); }

int processTurnWaiting() { return detail::State::instance().turnWaiting(); }

}  // namespace pdflib
