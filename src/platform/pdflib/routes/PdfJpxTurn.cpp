#include "platform/pdflib/routes/PdfJpxTurn.h"

#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/context/PdfProcessBudget.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#ifndef QV_JPX_TURN
#error "QV_JPX_TURN is set by the configure (cmake/JpxTurn.cmake)"
#endif

namespace pdflib::detail {

namespace {

// Taken and given in the library's frames, so by hand: no guard may live where fz_throw
// leaves by a long jump. A flag under a plain lock, not a timed mutex: ThreadSanitizer
// does not follow the clock wait of one. Never destroyed: a written-off decode may give
// the turn at exit.
struct Turn {
    std::mutex lock;
    std::condition_variable given;
    bool taken = false;
    int waiting = 0;
    int waits = 0;
};

Turn &turn()
{
    static auto *const decoding = new Turn();
    return *decoding;
}

std::atomic<int> gHeldOn{0};

// A stop, and the page's time, are looked at this often while a page waits for its turn.
constexpr std::chrono::milliseconds kStopLook{20};

}  // namespace

bool jpxTurnConfigured() noexcept { return QV_JPX_TURN != 0; }

bool jpxTurnNeeded() noexcept { return jpxTurnConfigured() || gHeldOn.load(std::memory_order_acquire) > 0; }

JpxTurnHeldOn::JpxTurnHeldOn() { gHeldOn.fetch_add(1, std::memory_order_acq_rel); }

JpxTurnHeldOn::~JpxTurnHeldOn() { gHeldOn.fetch_sub(1, std::memory_order_acq_rel); }

bool takeJpxTurn(fz_context *ctx)
{
    Turn &t = turn();
    {
        const std::lock_guard<std::mutex> l(t.lock);
        if (!t.taken) {
            t.taken = true;
            return true;
        }
    }
    // Waiting, the page is not going on: the budget's own lock is never taken under ours.
    const bool onPage = pageCountOf(ctx) != nullptr;
    const RenderStop *const threadStop = RenderStop::forThisThread(), *const jobStop = RenderStop::forThisJob();
    const auto stopped = [&] { return (threadStop && threadStop->stopped()) || (jobStop && jobStop->stopped()); };
    BoundedWait waited("its turn at the JPEG 2000 decoder", std::chrono::nanoseconds(kStopLook).count());
    if (onPage)
        endPageWork();
    bool had = true;
    {
        std::unique_lock<std::mutex> l(t.lock);
        ++t.waiting;
        ++t.waits;
        while (t.taken && had) {
            // A page whose work must end takes no turn, even one given meanwhile.
            had = !stopped() && waited.goesOn();
            if (had)
                t.given.wait_for(l, kStopLook);
        }
        --t.waiting;
        if (had)
            t.taken = true;
    }
    if (onPage)
        beginPageWork();
    return had;
}

void giveJpxTurn()
{
    Turn &t = turn();
    {
        const std::lock_guard<std::mutex> l(t.lock);
        t.taken = false;
    }
    // Every waiter: one whose work ended leaves without it.
    t.given.notify_all();
}

int jpxTurnWaiting()
{
    Turn &t = turn();
    const std::lock_guard<std::mutex> l(t.lock);
    return t.waiting;
}

int jpxTurnWaits()
{
    Turn &t = turn();
    const std::lock_guard<std::mutex> l(t.lock);
    return t.waits;
}

}  // namespace pdflib::detail
