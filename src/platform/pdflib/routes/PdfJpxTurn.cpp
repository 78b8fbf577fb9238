#include "platform/pdflib/routes/PdfJpxTurn.h"

#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/context/PdfProcessBudget.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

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
};

Turn &turn()
{
    static auto *const decoding = new Turn();
    return *decoding;
}

// A stop is looked at this often while a page waits for its turn.
constexpr std::chrono::milliseconds kStopLook{20};

}  // namespace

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
    if (onPage)
        endPageWork();
    bool had = false;
    {
        std::unique_lock<std::mutex> l(t.lock);
        while (t.taken && !(threadStop && threadStop->stopped()) && !(jobStop && jobStop->stopped()))
            t.given.wait_for(l, kStopLook);
        had = !t.taken;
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
    t.given.notify_one();
}

}  // namespace pdflib::detail
