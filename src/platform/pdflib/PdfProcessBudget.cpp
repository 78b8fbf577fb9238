/*
 * Shares one budget of bytes among the pages under way in the process. A page calls beginPageWork,
 * takes and gives back bytes, then calls endPageWork; a take that would pass the budget waits
 * until others give back. When every page under way is waiting, one goes on past the budget, so
 * the pages cannot block each other for good. All of it lives in one State under one mutex.
 */
#include "PdfProcessBudget.h"

#include "PdfMemory.h"
#include "PdfRenderStop.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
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
        // The whole text must be a positive number: "512" gives 512 MiB, while "512MB", "0" and
        // "-5" fall back to the default. The upper bound keeps the shift by 20 within 64 bits.
        if (end != mb && *end == '\0' && v > 0 && v < (int64_t(1) << 40))
            return int64_t(v) << 20;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMostDefaultBytes;
    // 2 GiB of memory gives 512 MiB; 8 GiB would give 2 GiB and is held to 1 GiB.
    return std::min(int64_t(pages) * int64_t(pageSize) / 4, kMostDefaultBytes);
}

class State {
public:
    static State &instance()
    {
        // Never destroyed: pages may end on any thread during exit.
        static State *state = new State();
        return *state;
    }

    void begin()
    {
        std::lock_guard<std::mutex> l(mLock);
        ++mUnderWay;
    }

    void end()
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            --mUnderWay;
        }
        // One page fewer under way may mean that all those left are waiting, and then one of them
        // must go on.
        mChanged.notify_all();
    }

    bool take(int64_t bytes)
    {
        std::unique_lock<std::mutex> l(mLock);
        // A page alone never waits, as nobody else could give bytes back. With a budget of 100 and
        // 90 held, a take of 20 waits until 80 or less is held.
        if (mHeld + bytes > mBudget && mUnderWay > 1) {
            const RenderStop *stop = RenderStop::forThisThread();
            ++mWaiting;
            mChanged.notify_all();  // the others may all be waiting now
            // Every page under way waiting: this one goes on.
            while (mHeld + bytes > mBudget && mWaiting < mUnderWay) {
                if (stop && stop->stopped()) {
                    --mWaiting;
                    // Nothing was taken, so the caller has nothing to give back.
                    return false;
                }
                mChanged.wait_for(l, kStopLook);
            }
            // Once this page no longer counts as waiting, the others see a page at work again and
            // keep waiting.
            --mWaiting;
        }
        mHeld += bytes;
        return true;
    }

    void give(int64_t bytes)
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            mHeld -= bytes;
        }
        mChanged.notify_all();
    }

    void set(int64_t bytes)
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            // Lowering the budget takes nothing back from pages that hold bytes; it only makes
            // later takes wait.
            mBudget = bytes;
        }
        mChanged.notify_all();
    }

    int64_t budget()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mBudget;
    }
    int64_t held()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mHeld;
    }
    int waiting()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mWaiting;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int64_t mBudget = defaultBudget();
    int64_t mHeld = 0;
    int mUnderWay = 0;
    int mWaiting = 0;
};

}  // namespace

void beginPageWork() { State::instance().begin(); }
void endPageWork() { State::instance().end(); }
bool takePageBytes(int64_t bytes) { return State::instance().take(bytes); }
void givePageBytes(int64_t bytes) { State::instance().give(bytes); }

}  // namespace detail

int64_t processMemoryBudget() { return detail::State::instance().budget(); }

void setProcessMemoryBudget(int64_t bytes) { detail::State::instance().set(std::max<int64_t>(bytes, 0)); }

int64_t processMemoryHeld() { return detail::State::instance().held(); }

int processMemoryWaiting() { return detail::State::instance().waiting(); }

}  // namespace pdflib
