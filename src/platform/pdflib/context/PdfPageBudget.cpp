#include "platform/pdflib/context/PdfPageBudget.h"

#include "platform/pdflib/context/PdfDocumentBudget.h"
#include "platform/pdflib/context/PdfGrownBlocks.h"
#include "platform/pdflib/context/PdfProcessBudget.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/routes/PdfSharedBytes.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pdflib::detail {

namespace {

// Blocks are counted at the size the C library gave them, on the way in and out alike.
int64_t blockBytes(void *p)
{
    if (!p)
        return 0;
    return int64_t(grown::isMapped(p) ? grown::bytesOf(p) : malloc_usable_size(p));
}

// The library's reallocations and frees: a block grown past a few megabytes lives in
// a mapping of its own (PdfGrownBlocks.h), any other on the heap.
void *heapRealloc(void *old, size_t size)
{
    if (old && grown::isMapped(old)) {
        if (size == 0) {
            grown::release(old);
            return nullptr;
        }
        return grown::resize(old, 0, size);
    }
    if (old && size >= grown::kMappedFromBytes)
        if (void *p = grown::resize(old, malloc_usable_size(old), size))
            return p;
    return std::realloc(old, size);
}

void heapFree(void *p)
{
    if (p && grown::isMapped(p))
        grown::release(p);
    else
        std::free(p);
}

bool fits(const PageAllocations &c, size_t more)
{
    const int64_t room = c.allowance - c.grown;
    return room > 0 && more <= size_t(room);
}

int64_t steps(int64_t bytes) { return (bytes + kBudgetStepBytes - 1) / kBudgetStepBytes * kBudgetStepBytes; }

// Room for `more` bytes of the work: in its allowance, once the context's cache has
// let go of what it can (the library empties it too when an allocation fails, and
// then tries again: only the allocation that still does not fit is the page's
// failure), and in the process budget, waiting there as long as it takes.
bool makeRoom(PageAllocations &c, size_t more)
{
    if (!fits(c, more)) {
        int phase = 0;
        while (!fits(c, more) && c.ctx && fz_store_scavenge(c.ctx, more, &phase)) {
        }
        if (!fits(c, more)) {
            c.refused = true;
            return false;
        }
    }
    const int64_t need = c.grown + int64_t(more);
    if (need <= c.charged)
        return true;
    const int64_t step = steps(need - c.charged);
    // The mark of the large pages' turn lies beyond what the page's picture explains.
    const int64_t turnAt = std::max<int64_t>(c.allowance - kPageWorkBytes, 0) + kTurnWorkBytes;
    if (!takePageBytes(step, c.charged, turnAt))
        return false;  // the render was stopped while the page waited
    c.charged += step;
    return true;
}

// Gives the process budget back what the work has freed, keeping a step or two in
// hand so that a page that allocates and frees in turn seldom takes and gives.
void settle(PageAllocations &c)
{
    const int64_t keep = steps(std::max<int64_t>(c.grown, 0)) + kBudgetStepBytes;
    if (c.charged - keep >= 4 * kBudgetStepBytes) {
        givePageBytes(c.charged - keep);
        c.charged = keep;
    }
}

void tallyBy(PageAllocations &c, int64_t bytes)
{
    c.tally += bytes;
    if (c.tally > c.tallyPeak)
        c.tallyPeak = c.tally;
}

// Untallied work never asks the C library for a block's size.
void tallyIn(PageAllocations &c, void *p)
{
    if (c.tallying)
        tallyBy(c, blockBytes(p));
}

// A test's failing allocator, or an open its caller stopped: true when this allocation
// is refused.
bool failsHere(PageAllocations &c)
{
    if (c.readStop && c.readStop->load(std::memory_order_relaxed)) {
        ++c.interruptions;
        return true;
    }
    if (c.failIn == 0 && c.failOnly == 0)
        return false;
    if (c.failOnly > 0) {
        if (--c.failOnly > 0)
            return false;
    } else if (c.failIn > 1) {
        --c.failIn;
        return false;
    }
    ++c.failed;
    ++c.interruptions;
    return true;
}

// An allocation the library is refused (or the C library could not give).
void *refused(PageAllocations &c)
{
    ++c.interruptions;
    return nullptr;
}

// FreeType does not recover from an allocation it is refused: a face whose glyph load
// failed for memory crashed the next load of a glyph from it (and a process out of
// address space ended in a corrupted heap). What it asks for is counted, never refused.
void *exemptMalloc(PageAllocations &c, size_t size)
{
    void *p = std::malloc(size);
    if (c.counting)
        c.grown += blockBytes(p);
    tallyIn(c, p);
    return p;
}

void *exemptRealloc(PageAllocations &c, void *old, size_t size)
{
    const int64_t before = blockBytes(old);
    void *p = heapRealloc(old, size);
    if (p || size == 0) {
        if (c.counting)
            c.grown += blockBytes(p) - before;
        if (c.tallying)
            tallyBy(c, blockBytes(p) - before);
    }
    return p;
}

void *countedMalloc(void *user, size_t size)
{
    auto &c = *static_cast<PageAllocations *>(user);
    if (c.inFreeType)
        return exemptMalloc(c, size);
    if (failsHere(c))
        return nullptr;
    if (!c.counting) {
        void *p = std::malloc(size);
        if (!p && size)
            return refused(c);
        tallyIn(c, p);
        return p;
    }
    // Work that must end is refused memory: the library leaves it where it looks at
    // nothing else.
    if (!workMayAllocate() || !makeRoom(c, size))
        return refused(c);
    void *p = std::malloc(size);
    if (!p && size)
        return refused(c);
    c.grown += blockBytes(p);
    tallyIn(c, p);
    return p;
}

void *countedRealloc(void *user, void *old, size_t size)
{
    auto &c = *static_cast<PageAllocations *>(user);
    if (old && isSharedBytes(old)) {
        // Bytes kept for all contexts are never changed in place.
        void *p = countedMalloc(user, size);
        if (!p)
            return nullptr;
        std::memcpy(p, old, std::min(size, sharedBytesAt(old)));
        releaseSharedBytes(old);
        return p;
    }
    if (c.inFreeType)
        return exemptRealloc(c, old, size);
    if (size > 0 && failsHere(c))
        return nullptr;  // the old block stays as it was
    if (!c.counting && !c.tallying) {
        void *p = heapRealloc(old, size);
        return p || size == 0 ? p : refused(c);
    }
    const int64_t before = blockBytes(old);
    if (!c.counting) {
        void *p = heapRealloc(old, size);
        if (p || size == 0)
            tallyBy(c, blockBytes(p) - before);
        return p || size == 0 ? p : refused(c);
    }
    if (size > size_t(before) && (!workMayAllocate() || !makeRoom(c, size - size_t(before))))
        return refused(c);  // the old block stays as it was
    void *p = heapRealloc(old, size);
    if (!p && size)
        return refused(c);
    if (p || size == 0) {
        c.grown += blockBytes(p) - before;
        if (c.tallying)
            tallyBy(c, blockBytes(p) - before);
        settle(c);
    }
    return p;
}

void countedFree(void *user, void *p)
{
    if (isSharedBytes(p)) {
        releaseSharedBytes(p);
        return;
    }
    auto &c = *static_cast<PageAllocations *>(user);
    if (c.tallying)
        c.tally -= blockBytes(p);
    if (!c.counting) {
        heapFree(p);
        return;
    }
    c.grown -= blockBytes(p);
    heapFree(p);  // before the budget is given back: another page may take it at once
    settle(c);
}

}  // namespace

fz_alloc_context countingAllocator(PageAllocations &count)
{
    return {&count, countedMalloc, countedRealloc, countedFree};
}

namespace {

// The context belongs to one thread: its locks guard nothing, they only say when the
// library is inside FreeType.
void lockOne(void *user, int lock)
{
    if (lock == FZ_LOCK_FREETYPE)
        ++static_cast<PageAllocations *>(user)->inFreeType;
}

void unlockOne(void *user, int lock)
{
    if (lock == FZ_LOCK_FREETYPE)
        --static_cast<PageAllocations *>(user)->inFreeType;
}

}  // namespace

fz_locks_context freeTypeWatch(PageAllocations &count) { return {&count, lockOne, unlockOne}; }

PageBudgetScope::PageBudgetScope(PageAllocations &count, int64_t allowance) : mCount(count), mOwn(!count.counting)
{
    if (!mOwn)
        return;
    beginPageWork();
    mCount.grown = 0;
    mCount.allowance = allowance;
    mCount.charged = 0;
    mCount.refused = false;
    mCount.refusal[0] = '\0';
    mCount.refusedForThePage = false;
    mCount.counting = true;
}

PageBudgetScope::~PageBudgetScope()
{
    if (!mOwn)
        return;
    mCount.counting = false;
    mCount.kept += mCount.grown;
    givePageBytes(mCount.charged);
    mCount.charged = 0;
    // A large page's memory was freed into its thread's heap, where the next large
    // page, on another thread, does not find it: handed back before that page goes on.
    if (holdsLargeTurn())
        returnFreedMemory(kTurnWorkBytes);
    endPageWork();
}

PdfError pageBudgetError(int index, const char *doing, int64_t allowance, const char *refusal)
{
    if (refusal && *refusal)
        return PdfError("page " + std::to_string(index + 1) + ": " + refusal + ": it is taken as damaged");
    return PdfError("page " + std::to_string(index + 1) + " needs more than " + std::to_string(allowance >> 20) +
                    " MB of memory to " + doing + ": it is taken as damaged");
}

PageAllocations *pageCountOf(fz_context *ctx) noexcept
{
    if (!ctx || ctx->alloc.malloc != countedMalloc)
        return nullptr;
    auto *const c = static_cast<PageAllocations *>(ctx->alloc.user);
    return c->counting ? c : nullptr;
}

void noteInterruption(fz_context *ctx) noexcept
{
    if (ctx && ctx->alloc.malloc == countedMalloc)
        ++static_cast<PageAllocations *>(ctx->alloc.user)->interruptions;
}

int64_t interruptionsOf(fz_context *ctx) noexcept
{
    if (ctx && ctx->alloc.malloc == countedMalloc)
        return static_cast<const PageAllocations *>(ctx->alloc.user)->interruptions;
    return 0;
}

namespace {
void refuse(fz_context *ctx, const char *reason, bool forThePage) noexcept
{
    noteInterruption(ctx);
    PageAllocations *const c = pageCountOf(ctx);
    if (!c)
        return;
    if (!c->refusal[0]) {  // the first reason stands
        std::snprintf(c->refusal, sizeof c->refusal, "%s", reason);
        c->refusedForThePage = forThePage;
    }
    c->refused = true;
}
}  // namespace

void refusePage(fz_context *ctx, const char *reason) noexcept { refuse(ctx, reason, true); }

void refuseThisRun(fz_context *ctx, const char *reason) noexcept { refuse(ctx, reason, false); }

OutsideRoom takeOutsideBytes(PageAllocations &count, int64_t held, int64_t more)
{
    // Past the whole allowance: no cache need be emptied to know.
    if (held < 0 || more < 0 || held > count.allowance - more)
        return OutsideRoom::Refused;
    if (!workMayAllocate())
        return OutsideRoom::Ended;
    const bool wasRefused = count.refused;
    count.refused = false;
    const bool taken = makeRoom(count, size_t(held + more));
    const bool refused = count.refused;
    count.refused = wasRefused || refused;
    if (!taken)
        return refused ? OutsideRoom::Refused : OutsideRoom::Ended;
    count.grown += held;
    return OutsideRoom::Taken;
}

void giveOutsideBytes(PageAllocations &count, int64_t held)
{
    count.grown -= held;
    settle(count);
}

}  // namespace pdflib::detail
