#include "platform/pdflib/context/PdfWorkWatch.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/context/PdfPageVerdicts.h"
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/PdfWorkLimit.h"
#include "platform/pdflib/PdfThreadWork.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace pdflib {

namespace {
std::atomic<double> gPageWorkSeconds{kPageWorkSeconds};
std::atomic<WorkClock> gWorkClock{WorkClock::ProcessorTime};
constexpr int64_t kLookNs = int64_t(kSecondsPerLook * 1e9);

int64_t threadCpuNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Reading the thread's clock is a system call: the work is looked at every so many
// allocations, paints and tokens, which at the rate the library makes them is some
// hundred thousand times a second, and the thread's clock is read only once a
// millisecond of the wall clock (which the library reads without a system call) has
// passed: a thread cannot have taken more of a processor than that meanwhile.
constexpr unsigned kCallsBetweenClocks = 256;
constexpr int64_t kWallBetweenClocksNs = 1'000'000;

int64_t wallNs() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A refused allocation makes the library empty the context's cache before it gives up,
// and a failure thrown from inside the library's work takes the document for
// half-built: a stopped work is left this many allocations and tokens to leave by the
// cookie (the interpreter of a page's own content looks at it at every operator) before
// it is refused memory or made to leave, so that turning the pages quickly costs no
// thread its fonts. Work out of time is refused at once.
constexpr unsigned kStoppedCalls = 20000;
}  // namespace

void setPageWorkSeconds(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0)
        gPageWorkSeconds.store(seconds, std::memory_order_relaxed);
}

double pageWorkSeconds() { return gPageWorkSeconds.load(std::memory_order_relaxed); }

void setWorkClock(WorkClock clock) { gWorkClock.store(clock, std::memory_order_relaxed); }

WorkClock workClock() { return gWorkClock.load(std::memory_order_relaxed); }

namespace detail {

struct WorkWatch::State {
    fz_context *ctx = nullptr;
    fz_cookie cookie{};
    std::optional<RenderStop::Watch> threadStop;  // both tell the cookie
    std::optional<RenderStop::Watch> jobStop;
    WorkTime *time = nullptr;
    int index = 0;
    const char *doing = "";
    int64_t startNs = 0;
    int64_t deadlineNs = 0;
    int64_t wallAtClockNs = 0;  // the wall clock when the thread's was last read
    unsigned calls = 0;
    unsigned stoppedCalls = 0;
    bool timedOut = false;
    bool stopped = false;
    bool counted = false;   // measured by its looks (WorkClock::Looks)
    int64_t countedNs = 0;  // what its looks have counted

    int64_t nowNs() const noexcept { return counted ? countedNs : threadCpuNs(); }

    bool abortSet() const noexcept
    {
        return std::atomic_ref<int>(const_cast<int &>(cookie.abort)).load(std::memory_order_relaxed) != 0;
    }

    bool goesOn(unsigned weight = 1) noexcept
    {
        if (timedOut || stopped)
            return false;
        if (abortSet()) {
            stopped = true;
            return false;
        }
        if (counted)
            countedNs += int64_t(weight) * kLookNs;
        if ((calls += weight) < kCallsBetweenClocks)
            return true;
        calls = 0;
        if (counted) {
            thisThreadWork().noteCount(countedNs);
        } else {
            const int64_t wall = wallNs();
            if (wall - wallAtClockNs < kWallBetweenClocksNs)
                return true;
            wallAtClockNs = wall;
        }
        const int64_t now = nowNs();
        if (now < deadlineNs)
            return true;
        timedOut = true;
        // The interpreter leaves at its next operator.
        std::atomic_ref<int>(cookie.abort).store(1, std::memory_order_relaxed);
        return false;
    }

    // Waits for other threads' work (BoundedWait): bounded by what is left of the work's
    // time, as if they were work, but not its own work: never counted as its time, and a
    // wait that outlasts it ends the work as a stop does, never as work out of time, which
    // gives the page up (MuContext.h).
    int64_t waitedNs = 0;
    const char *waitedFor = nullptr;  // set once a wait ended the work

    bool goesOnAfterWait(int64_t ns, const char *forWhat) noexcept
    {
        if (timedOut || stopped)
            return false;
        if (abortSet()) {
            stopped = true;
            return false;
        }
        waitedNs += ns;
        if (nowNs() + waitedNs < deadlineNs)
            return true;
        waitedFor = forWhat;
        stopped = true;
        std::atomic_ref<int>(cookie.abort).store(1, std::memory_order_relaxed);
        return false;
    }
};

__thread WorkWatch::State *tWatchedWork __attribute__((tls_model("initial-exec"))) = nullptr;

WorkWatch::WorkWatch(fz_context *ctx, int index, const char *doing, WorkTime *time)
{
    if (tWatchedWork)
        return;
    mState = std::make_unique<State>();
    State &s = *mState;
    s.ctx = ctx;
    s.time = time;
    s.index = index;
    s.doing = doing;
    s.threadStop.emplace(RenderStop::forThisThread(), &s.cookie.abort);
    s.jobStop.emplace(RenderStop::forThisJob(), &s.cookie.abort);
    s.counted = workClock() == WorkClock::Looks;
    s.startNs = s.nowNs();
    s.wallAtClockNs = wallNs();
    const double left = pageWorkSeconds() * 1e9 - double(time ? time->spentNs : 0);
    s.deadlineNs = s.startNs + int64_t(std::max(0.0, left));
    tWatchedWork = &s;
    // Its tokens are counted from its start, so that the counted clock cuts a page at the
    // same token whatever the thread read before.
    tTokensBeforeLook = kTokensPerLook;
    // For whoever waits where the library never looks.
    if (s.counted)
        thisThreadWork().setCountedDeadline(s.deadlineNs);
    else
        thisThreadWork().setDeadline(s.deadlineNs);
}

WorkWatch::~WorkWatch()
{
    if (!mState)
        return;
    tWatchedWork = nullptr;
    thisThreadWork().setDeadline(0);
    if (mState->time)
        mState->time->spentNs += mState->nowNs() - mState->startNs;
}

void WorkWatch::check() const
{
    if (!mState)
        return;
    const State &s = *mState;
    if (outOfTime())
        throw PdfError(outOfTimeFailure(s.index, s.doing));
    if (s.waitedFor) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", pageWorkSeconds());
        throw PdfError("page " + std::to_string(s.index + 1) + " waited for " + s.waitedFor + " for more than the " +
                       seconds + " s it may take to " + s.doing);
    }
    if (s.stopped || s.abortSet())
        throw PdfError("the render was stopped");
}

bool WorkWatch::outOfTime() const
{
    if (!mState)
        return false;
    const State &s = *mState;
    return s.timedOut || (!s.stopped && !s.abortSet() && s.nowNs() >= s.deadlineNs);
}

fz_cookie *WorkWatch::cookie() { return tWatchedWork ? &tWatchedWork->cookie : nullptr; }

namespace {
// `weight`: the calls this look stands for.
bool mayGoOnInside(WorkWatch::State &w, unsigned weight = 1) noexcept
{
    return w.goesOn(weight) || (w.stopped && !w.timedOut && (w.stoppedCalls += weight) <= kStoppedCalls);
}
}  // namespace

bool workMayAllocate() noexcept
{
    WorkWatch::State *const w = tWatchedWork;
    return !w || mayGoOnInside(*w);
}

// Thrown from inside the library's own work: what it was building may stay half-built.
[[noreturn]] void leaveWork(fz_context *ctx)
{
    noteInterruption(ctx);
    fz_throw(ctx, FZ_ERROR_ABORT, "the work on the page was ended");
}

void leaveIfWorkEnded()
{
    if (tWatchedWork && !tWatchedWork->goesOn())
        leaveWork(tWatchedWork->ctx);
}

__thread unsigned tTokensBeforeLook __attribute__((tls_model("initial-exec"))) = kTokensPerLook;

void leaveIfWorkEndedAtTokens(fz_context *ctx)
{
    tTokensBeforeLook = kTokensPerLook;
    WorkWatch::State *const w = tWatchedWork;
    if (w && !mayGoOnInside(*w, kTokensPerLook))
        leaveWork(ctx);
}

void leaveIfWorkEndedAfter(unsigned calls)
{
    if (tWatchedWork && !tWatchedWork->goesOn(calls))
        leaveWork(tWatchedWork->ctx);
}

BoundedWait::BoundedWait(const char *forWhat, int64_t lookNs) noexcept
    : mForWhat(forWhat), mLookNs(lookNs), mLastWallNs(wallNs())
{
}

bool BoundedWait::goesOn() noexcept
{
    WorkWatch::State *const w = tWatchedWork;
    if (!w)
        return true;
    const int64_t wall = wallNs();
    const int64_t waited = !mLooked ? 0 : w->counted ? mLookNs : wall - mLastWallNs;
    mLooked = true;
    mLastWallNs = wall;
    return w->goesOnAfterWait(waited, mForWhat);
}

void paintPixmapWatched(fz_pixmap *dst, const fz_pixmap *src, int alpha, fz_irect bbox)
{
    leaveIfWorkEnded();
    __real_fz_paint_pixmap_with_bbox(dst, src, alpha, bbox);
}

}  // namespace detail
}  // namespace pdflib
