#include "platform/pdflib/context/PdfDocumentBudget.h"

#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/pdflib/context/PdfPageVerdicts.h"

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace pdflib {

namespace detail {

namespace {

// A stop is looked at this often while an open waits: the stop has no way to wake it.
constexpr std::chrono::milliseconds kStopLook{20};

class Ledger {
public:
    static Ledger &instance()
    {
        // Never destroyed: documents may close on any thread during exit.
        static Ledger *ledger = new Ledger();
        return *ledger;
    }

    // What an open of the file cost at its peak (costs), or held then beyond what it
    // kept (passing); 0 when not known.
    int64_t known(const std::string &file, bool passing = false)
    {
        const std::lock_guard<std::mutex> l(mLock);
        const std::map<std::string, int64_t> &of = passing ? mPassing : mCosts;
        const auto it = of.find(file);
        return it == of.end() ? 0 : it->second;
    }

    void remember(const std::string &file, int64_t bytes, bool passing = false)
    {
        const std::lock_guard<std::mutex> l(mLock);
        (passing ? mPassing : mCosts)[file] = bytes;
    }

    // True when the caller is to measure the file's first open; false once another
    // has (or when the wait was stopped: *stoppedOut is then set).
    bool beginMeasure(const std::string &file, const std::function<bool()> &stopped, bool *stoppedOut)
    {
        std::unique_lock<std::mutex> l(mLock);
        while (mCosts.find(file) == mCosts.end()) {
            if (mMeasuring.insert(file).second)
                return true;
            if (stopped && stopped()) {
                *stoppedOut = true;
                return false;
            }
            mChanged.wait_for(l, kStopLook);
        }
        return false;
    }

    void endMeasure(const std::string &file, bool done, int64_t bytes)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            mMeasuring.erase(file);
            if (done)
                mCosts[file] = bytes;
        }
        mChanged.notify_all();
    }

    // False when no turn was taken: the caller does not wait (`stopped` empty), or its
    // wait was stopped (*stoppedOut then set).
    bool beginTurn(const std::string &file, const void *holder, const std::function<bool()> &stopped,
                   bool *stoppedOut)
    {
        std::unique_lock<std::mutex> l(mLock);
        if (turnTaken(file)) {
            if (!stopped) {
                noteOpening(file);
                return false;
            }
            Holder &me = mHolders[holder];
            me.waiting = true;
            mChanged.notify_all();  // an open that waits for this context's copies may go on now
            while (turnTaken(file) && !*stoppedOut) {
                *stoppedOut = stopped();
                if (!*stoppedOut)
                    mChanged.wait_for(l, kStopLook);
            }
            me.waiting = false;
            forgetIfEmpty(holder);
            if (*stoppedOut)
                return false;
        }
        mTurns[file] = ThreadWork::forThisThread();
        noteOpening(file);
        return true;
    }

    void endTurn(const std::string &file, bool taken)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            // Past a thread written off in its open, the turn may be another's by now.
            const auto it = mTurns.find(file);
            if (taken && it != mTurns.end() && it->second == ThreadWork::forThisThread())
                mTurns.erase(it);
            if (const auto it = mOpening.find(file); it != mOpening.end() && --it->second == 0)
                mOpening.erase(it);
        }
        mChanged.notify_all();
    }

    int mostOpensAtOnce()
    {
        const std::lock_guard<std::mutex> l(mLock);
        return std::exchange(mMostAtOnce, 0);
    }

    void endAllMeasures()
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            mMeasuring.clear();
        }
        mChanged.notify_all();
    }

    // False when the wait was stopped.
    bool hold(const void *holder, int64_t bytes, bool givenBack, const std::function<bool()> &stopped)
    {
        std::unique_lock<std::mutex> l(mLock);
        Holder &me = mHolders[holder];
        if (givenBack)
            me.thread = ThreadWork::forThisThread();
        if (stopped && !fits(bytes) && anotherGivesBack(holder)) {
            me.waiting = true;
            mWanted.fetch_add(1);
            mChanged.notify_all();  // a waiter that waits for this one's copies may go on now
            bool gaveUp = false;
            while (!fits(bytes) && anotherGivesBack(holder)) {
                if (stopped()) {
                    gaveUp = true;
                    break;
                }
                mChanged.wait_for(l, kStopLook);
            }
            mWanted.fetch_sub(1);
            me.waiting = false;
            if (gaveUp) {
                forgetIfEmpty(holder);
                return false;
            }
        }
        mHeld.fetch_add(bytes);
        if (givenBack)
            me.givenBack += bytes;
        forgetIfEmpty(holder);
        return true;
    }

    void give(const void *holder, int64_t bytes, bool givenBack)
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            mHeld.fetch_sub(bytes);
            if (givenBack)
                mHolders[holder].givenBack -= bytes;
            forgetIfEmpty(holder);
        }
        mChanged.notify_all();
    }

    int64_t held() const { return mHeld.load(); }
    bool wanted() const { return mWanted.load() > 0; }

private:
    struct Holder {
        int64_t givenBack = 0;  // what it holds in caches that give it back on request
        bool waiting = false;
        std::shared_ptr<const ThreadWork> thread;  // whose cache gives it back
    };

    bool fits(int64_t bytes) const { return mHeld.load() + bytes <= processMemoryBudget() / 2; }

    // Some other context that is at work holds copies it gives back between jobs (a
    // thread written off never comes back between jobs).
    bool anotherGivesBack(const void *holder) const
    {
        for (const auto &[who, h] : mHolders)
            if (who != holder && h.givenBack > 0 && !h.waiting && !(h.thread && h.thread->writtenOff()))
                return true;
        return false;
    }

    // A thread written off inside its open may never end it: nobody waits for its turn.
    bool turnTaken(const std::string &file) const
    {
        const auto it = mTurns.find(file);
        return it != mTurns.end() && !(it->second && it->second->writtenOff());
    }

    void noteOpening(const std::string &file) { mMostAtOnce = std::max(mMostAtOnce, ++mOpening[file]); }

    void forgetIfEmpty(const void *holder)
    {
        const auto it = mHolders.find(holder);
        if (it != mHolders.end() && it->second.givenBack == 0 && !it->second.waiting)
            mHolders.erase(it);
    }

    std::mutex mLock;
    std::condition_variable mChanged;
    std::map<std::string, int64_t> mCosts;
    std::map<std::string, int64_t> mPassing;  // held at the peak beyond what was kept
    std::set<std::string> mMeasuring;  // files whose first open is being measured
    // Files read now by an open that takes turns (OpenTurn), with its thread.
    std::map<std::string, std::shared_ptr<const ThreadWork>> mTurns;
    std::map<std::string, int> mOpening;  // the opens of each file under way that take turns
    int mMostAtOnce = 0;
    std::map<const void *, Holder> mHolders;
    std::atomic<int64_t> mHeld{0};
    std::atomic<int> mWanted{0};
};

}  // namespace

DocumentHold::DocumentHold(const void *holder, int64_t bytes, bool givenBackOnRequest)
    : mHolder(holder), mBytes(bytes), mGivenBackOnRequest(givenBackOnRequest)
{
}

DocumentHold::~DocumentHold() { giveBack(); }

DocumentHold::DocumentHold(DocumentHold &&other) noexcept
    : mHolder(other.mHolder), mBytes(std::exchange(other.mBytes, 0)), mGivenBackOnRequest(other.mGivenBackOnRequest)
{
}

DocumentHold &DocumentHold::operator=(DocumentHold &&other) noexcept
{
    if (this != &other) {
        giveBack();
        mHolder = other.mHolder;
        mBytes = std::exchange(other.mBytes, 0);
        mGivenBackOnRequest = other.mGivenBackOnRequest;
    }
    return *this;
}

void DocumentHold::keepOnly(int64_t bytes)
{
    if (bytes <= 0 || !heldAgainstBudget(bytes)) {
        giveBack();
        return;
    }
    if (bytes >= mBytes)
        return;
    Ledger::instance().give(mHolder, mBytes - bytes, mGivenBackOnRequest);
    mBytes = bytes;
}

void DocumentHold::giveBack()
{
    if (mBytes > 0) {
        Ledger::instance().give(mHolder, mBytes, mGivenBackOnRequest);
        returnFreedMemory(mBytes);
    }
    mBytes = 0;
}

int64_t knownOpenCost(const std::string &file) { return Ledger::instance().known(file); }

void rememberOpenCost(const std::string &file, int64_t bytes) { Ledger::instance().remember(file, bytes); }

OpenMeasure::OpenMeasure(const std::string &file, bool first, const std::function<bool()> &stopped)
    : mFile(file), mFirst(first)
{
    if (!mFile.empty() && mFirst)
        mMeasures = Ledger::instance().beginMeasure(mFile, stopped, &mStopped);
}

OpenMeasure::~OpenMeasure()
{
    if (mMeasures)
        Ledger::instance().endMeasure(mFile, mDone, mBytes);
    else if (!mFirst && mDone && !mFile.empty())
        Ledger::instance().remember(mFile, mBytes);
}

OpenTurn::OpenTurn(const std::string &file, const void *holder, const std::function<bool()> &stopped) : mFile(file)
{
    mTaken = Ledger::instance().beginTurn(mFile, holder, stopped, &mStopped);
}

OpenTurn::~OpenTurn()
{
    if (!mStopped)
        Ledger::instance().endTurn(mFile, mTaken);
}

bool passesHigh(int64_t bytes) { return bytes > processMemoryBudget() / 64; }

int64_t knownPassingCost(const std::string &file) { return Ledger::instance().known(file, true); }

void rememberPassingCost(const std::string &file, int64_t bytes) { Ledger::instance().remember(file, bytes, true); }

int mostOpensAtOnceSinceAsked() { return Ledger::instance().mostOpensAtOnce(); }

void endMeasuresUnderWay() { Ledger::instance().endAllMeasures(); }

void OpenMeasure::measured(int64_t bytes)
{
    mDone = true;
    mBytes = bytes;
}

bool returnFreedMemory(int64_t freedBytes)
{
    constexpr int64_t kWorthReturning = int64_t(32) << 20;
    if (freedBytes < kWorthReturning)
        return false;
    // The program's heaps are jemalloc's (cmake/Quorvel.cmake), the C library's in most
    // tests: each is asked in its own words. jemalloc's "all arenas" is 4096
    // (MALLCTL_ARENAS_ALL); a name it does not know it answers with an error.
    using Mallctl = int (*)(const char *, void *, size_t *, void *, size_t);
    static const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (mallctl)
        return mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0) == 0;
#ifdef __GLIBC__
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

bool heldAgainstBudget(int64_t bytes) { return bytes > processMemoryBudget() / 8; }

DocumentHold holdForDocument(const void *holder, int64_t bytes, bool givenBackOnRequest,
                             const std::function<bool()> &stopped, bool *wasStopped)
{
    if (wasStopped)
        *wasStopped = false;
    if (!heldAgainstBudget(bytes))
        return {};
    if (!Ledger::instance().hold(holder, bytes, givenBackOnRequest, stopped)) {
        if (wasStopped)
            *wasStopped = true;
        return {};
    }
    return DocumentHold(holder, bytes, givenBackOnRequest);
}

int64_t documentBytesHeld() { return Ledger::instance().held(); }

}  // namespace detail

bool documentRoomWanted() { return detail::Ledger::instance().wanted(); }

int64_t documentMemoryHeld() { return detail::documentBytesHeld(); }

bool opensCostly(const FileVersion &version)
{
    const std::string file = detail::fileIdentity(version);
    const int64_t peak = detail::knownOpenCost(file);
    // What an open keeps: its peak less what it held for moments only.
    return peak > 0 && peak - detail::knownPassingCost(file) >= processMemoryBudget() / 64;
}

}  // namespace pdflib
