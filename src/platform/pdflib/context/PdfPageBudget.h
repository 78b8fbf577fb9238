#pragma once
// Private to the PDF layer: a bound on what the library allocates while it works on
// one page's content. A damaged picture can claim billions of pixels and hold a few
// bytes: the library allocates what it claims and pads it, so one page would take
// gigabytes. Each context counts what its work on a page allocates beyond what it
// held when the work began. An allocation past the page's allowance first empties the
// context's cache of what it can let go; only what still does not fit is refused, and
// the work on that page fails, naming the page, as a damaged page does. The pages under
// way on all threads also share one budget (PdfProcessBudget.h): a page waits there
// for room, and is never failed for it.
#include "platform/pdflib/PdfError.h"

#include <mupdf/fitz.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace pdflib::detail {

// A context's count of the work under way. The context belongs to one thread: so
// does its count.
struct PageAllocations {
    fz_context *ctx = nullptr;  // whose cache is emptied to make room
    bool counting = false;
    int64_t grown = 0;      // bytes allocated less bytes freed since the work began
    int64_t allowance = 0;  // what the work may grow by
    int64_t charged = 0;    // what the work holds of the process budget
    bool refused = false;   // an allocation went past the allowance with the cache emptied
    bool tallying = false;  // an open measures what it costs
    int64_t tally = 0;      // bytes allocated less bytes freed while tallying
    int64_t tallyPeak = 0;  // the most the tally reached
    int64_t failIn = 0;     // for tests: the failIn-th allocation from now on and all after fail (0: none)
    int64_t failOnly = 0;   // for tests: the failOnly-th allocation from now on fails, no other (0: none)
    int64_t failed = 0;     // allocations refused so far for failIn or failOnly
    int inFreeType = 0;     // the library is inside FreeType: nothing it asks for is refused
    int64_t kept = 0;       // what opens and finished work on pages left held, net (threadDocumentsKept)
    const std::atomic<bool> *readStop = nullptr;  // an open whose caller stopped it is refused memory
    char refusal[200] = {};  // why the work was refused, when not for its allowance (refusePage)
    bool refusedForThePage = false;  // and the reason is the page's, whatever the run (refusePage)
    // Ever growing: library work that was refused memory or made to leave from inside its
    // own work (not where the interpreter looks at the cookie). What the library was
    // building then may be left half-built in the document (Document::knownWhole).
    int64_t interruptions = 0;
};

// The allocator of a context whose count is `count` (it must outlive the context). It
// also hands the memory of bytes held for all contexts (a font program, a picture's
// stored bytes: PdfSharedBytes.h) back to them when the library frees it.
fz_alloc_context countingAllocator(PageAllocations &count);
// The locks of that context: they tell `count` when the library works inside FreeType.
fz_locks_context freeTypeWatch(PageAllocations &count);

// The context counts from here until the end of the scope, against `allowance`
// bytes (unless an outer scope counts already: the outer one holds).
class PageBudgetScope {
public:
    PageBudgetScope(PageAllocations &count, int64_t allowance);
    ~PageBudgetScope();
    PageBudgetScope(const PageBudgetScope &) = delete;
    PageBudgetScope &operator=(const PageBudgetScope &) = delete;
    bool refused() const { return mCount.refused; }

private:
    PageAllocations &mCount;
    const bool mOwn;
};

// The failure of work on page `index` (from 0) that went past `allowance`; `doing`
// says what the work was ("draw", "read"). A work refused for another reason
// (refusePage) fails with that reason.
PdfError pageBudgetError(int index, const char *doing, int64_t allowance, const char *refusal = "");

// The count of the page work under way on `ctx`: null when the context is not one of
// ours or counts no page's work.
PageAllocations *pageCountOf(fz_context *ctx) noexcept;
// The page work under way on `ctx` fails for `reason` (a sentence without the page),
// also where the library passes over the failure that told it and goes on; work on no
// page is left to the library's own failure. refusePage is for what the page is (it is
// given up: PdfPageVerdicts.h); refuseThisRun for what the run was allowed (a run at
// another resolution may be allowed more).
void refusePage(fz_context *ctx, const char *reason) noexcept;
void refuseThisRun(fz_context *ctx, const char *reason) noexcept;
// The library's work on `ctx` is made to leave from inside its own work (a route of
// ours throws into it): counted as an interruption of the context's work.
void noteInterruption(fz_context *ctx) noexcept;
// The interruptions of the context's work so far (PageAllocations::interruptions, ever
// growing), 0 for a context not ours: a walk of the library's objects that sees the
// count change read some of them as null.
int64_t interruptionsOf(fz_context *ctx) noexcept;
// Room for memory that the library's work takes without its allocator (a decoder of a
// library of the system): `held` bytes while the caller runs, and `more` bytes that it
// then allocates through the allocator. Asked of the page's allowance and of the process
// budget as an allocation would be: it does not fit the allowance (Refused), or the
// work must end or was stopped while it waited for room (Ended). Once taken, `held` is
// counted as the page's until giveOutsideBytes.
enum class OutsideRoom { Taken, Refused, Ended };
OutsideRoom takeOutsideBytes(PageAllocations &count, int64_t held, int64_t more);
void giveOutsideBytes(PageAllocations &count, int64_t held);

// Runs f (library calls on page `index`'s content, through mu) within `allowance`
// bytes. A refused allocation fails the work with pageBudgetError, also where the
// library passed over its own failure and went on with the rest of the page.
template <class F>
void withinPageBudget(PageAllocations &count, int64_t allowance, int index, const char *doing, F &&f)
{
    const PageBudgetScope scope(count, allowance);
    try {
        f();
    } catch (const PdfError &) {
        if (scope.refused())
            throw pageBudgetError(index, doing, allowance, count.refusal);
        throw;
    }
    if (scope.refused())
        throw pageBudgetError(index, doing, allowance, count.refusal);
}

}  // namespace pdflib::detail
