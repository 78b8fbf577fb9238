#include "platform/pdflib/routes/PdfJpxTurn.h"

#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/context/PdfProcessBudget.h"

#include <chrono>
#include <mutex>

namespace pdflib::detail {

namespace {

// Taken and given in the library's frames, so by hand: no guard may live where fz_throw
// leaves by a long jump. Never destroyed: a written-off decode may give it at exit.
std::timed_mutex &turn()
{
    static auto *const decoding = new std::timed_mutex();
    return *decoding;
}

// A stop is looked at this often while a page waits for its turn.
constexpr std::chrono::milliseconds kStopLook{20};

}  // namespace

bool takeJpxTurn(fz_context *ctx)
{
    if (turn().try_lock())
        return true;
    const bool onPage = pageCountOf(ctx) != nullptr;
    const RenderStop *const threadStop = RenderStop::forThisThread(), *const jobStop = RenderStop::forThisJob();
    if (onPage)
        endPageWork();
    bool had = false;
    while (!(had = turn().try_lock_for(kStopLook)))
        if ((threadStop && threadStop->stopped()) || (jobStop && jobStop->stopped()))
            break;
    if (onPage)
        beginPageWork();
    return had;
}

void giveJpxTurn() { turn().unlock(); }

}  // namespace pdflib::detail
