#pragma once
// Private to the PDF layer: MuPDF types never leave src/platform/pdflib.
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMessages.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/context/PdfPageVerdicts.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace pdflib::detail {

// One independent MuPDF context per thread: contexts share nothing (a shared glyph
// cache serialises the workers), and library objects never cross contexts: pages move
// only between documents of one context. A long open's context is handed over whole
// (giveUpThreadContext): the thread that takes it then uses its documents, and those
// made beside them (Document::createBeside), next to its own context's, never mixing
// the two in one call.
struct Context {
    PageAllocations allocations;  // before ctx: the library's allocator counts here
    fz_context *ctx = nullptr;
    bool closing = false;  // its last warnings go to no one
    // The one thread that may use the context's objects; none once the thread that
    // made it has handed it over (giveUpThreadContext): the next to use one takes it.
    std::atomic<std::thread::id> user;
    // The thread that made it ended while it was its user: nothing uses the context now.
    std::atomic<bool> userEnded{false};

    Context();
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
};

// The library's messages (warnings and errors) that reached the calling thread since it
// began, whoever heard them: a read that must know it went without one compares the
// count before and after it, the library's buffered warnings flushed.
uint64_t messagesOnThisThread() noexcept;

// The calling thread's context, made on first use. Owners of library objects keep
// the pointer so the context outlives them whatever the order of destruction.
std::shared_ptr<Context> threadContext();
// The calling thread's context is handed over: its objects go to the first other thread
// that uses one, and this thread's next library object gets a new context.
void giveUpThreadContext();
// The calling thread hands `context` over, as giveUpThreadContext does its own: nothing
// when another thread uses it.
void giveUpContext(const std::shared_ptr<Context> &context);

// Runs f, which must hold only MuPDF calls and plain assignments (no objects with
// destructors: longjmp skips them), and turns a library failure into a PdfError.
// The failure is told by the flag set in the catch, never by the error code:
// many open and repair failures carry code 0.
template <class F>
void mu(fz_context *ctx, F &&f)
{
    volatile bool failed = false;  // written after the longjmp: volatile keeps it
    volatile int code = 0;
    char msg[512] = {0};
    fz_try(ctx) { f(); }
    fz_catch(ctx)
    {
        failed = true;
        code = fz_caught(ctx);
        std::snprintf(msg, sizeof msg, "%s", fz_caught_message(ctx));
    }
    if (failed)
        throw PdfError(code, msg[0] ? msg : "unknown PDF library failure");
}

// Whether the stop of this thread or of its job was told (RenderStop).
bool workStopped();

// mu for work on the content of page `index` (from 0) within `allowance` bytes
// (PdfPageBudget.h, pageWorkAllowance) and the processor time a page may take
// (PdfWorkLimit.h; `time` adds up the parts of one drawing), ended by the stops of
// the thread and its job; `doing` names the work in the failure ("draw", "read").
// The library's run calls in f take WorkWatch::cookie(). Work that was stopped or ran
// out of time fails for that, whatever the library made of it. `page` is the page of
// its file version (PdfPageVerdicts.h): a page given up fails at once with its reason;
// a run waits for the page's other run under way, for as long as its stops let it; and
// one that runs out of time or is refused for what the page is gives it up. Work inside
// another's watch goes in the outer work's turn and time.
template <class F>
void muOnPage(Context &c, const PageVerdict &page, int64_t allowance, int index, const char *doing, F &&f,
              WorkTime *time = nullptr)
{
    PageRun run(page);
    if (!workWatched()) {
        switch (run.takeTurn(workStopped, doing)) {
        case PageRun::Turn::Taken:
            break;
        case PageRun::Turn::GivenUp:
            throw PdfError(run.givenUp(index));
        case PageRun::Turn::Stopped:
            throw PdfError("the render was stopped");
        }
    } else if (const std::string failure = run.givenUp(index); !failure.empty()) {
        throw PdfError(failure);
    }
    const WorkWatch watch(c.ctx, index, doing, time);
    try {
        try {
            withinPageBudget(c.allocations, allowance, index, doing, [&] { mu(c.ctx, f); });
        } catch (const PdfError &) {
            watch.check();
            throw;
        }
        watch.check();
    } catch (const PdfError &e) {
        if (watch.outOfTime() || c.allocations.refusedForThePage)
            run.giveUp(e.what());
        throw;
    }
}

// Throws when a library object is used on a thread other than the one that made it.
void checkThread(const std::shared_ptr<Context> &owner);
// The calling thread may free the context's objects: checkThread lets it, or the thread
// that used the context has ended (no one can be inside the library with it).
bool mayFreeHere(const std::shared_ptr<Context> &owner);

}  // namespace pdflib::detail
