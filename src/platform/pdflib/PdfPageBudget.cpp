/*
 * Counts what a library context allocates while a page is worked on and refuses a block that would
 * pass the allowance. The callbacks share one PageAllocations through the allocator's user
 * pointer, and a PageBudgetScope switches the counting on and off. Shared font programs bypass the
 * count and are released to their own keeper.
 */
#include "PdfPageBudget.h"

#include "PdfSharedFontPrograms.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pdflib::detail {

namespace {

// Blocks are counted at the size the C library gave them, on the way in and out alike.
int64_t blockBytes(void *p) { return p ? int64_t(malloc_usable_size(p)) : 0; }

bool fits(const PageAllocations &c, size_t more)
{
    // Freeing blocks from before the scope can take grown below zero, which adds room. With 100
    // allowed and 90 grown, 10 bytes fit and 11 do not.
    const int64_t room = c.allowance - c.grown;
    return room > 0 && more <= size_t(room);
}

void *countedMalloc(void *user, size_t size)
{
    auto &c = *static_cast<PageAllocations *>(user);
    if (!c.counting)
        return std::malloc(size);
    if (!fits(c, size)) {
        // Tells a refusal by the allowance from a failure of malloc itself, which leaves the flag
        // alone.
        c.refused = true;
        return nullptr;
    }
    void *p = std::malloc(size);
    c.grown += blockBytes(p);
    return p;
}

void *countedRealloc(void *user, void *old, size_t size)
{
    auto &c = *static_cast<PageAllocations *>(user);
    if (old && isSharedProgram(old)) {
        // A font program kept for all contexts is never changed in place.
        void *p = countedMalloc(user, size);
        if (!p)
            return nullptr;
        std::memcpy(p, old, std::min(size, sharedProgramBytes(old)));
        releaseSharedProgram(old);
        return p;
    }
    if (!c.counting)
        return std::realloc(old, size);
    const int64_t before = blockBytes(old);
    if (size > size_t(before) && !fits(c, size - size_t(before))) {
        c.refused = true;
        return nullptr;  // the old block stays as it was
    }
    void *p = std::realloc(old, size);
    // Null for a size of 0 counts as the block freed; null for another size means the old block
    // still stands, so the count stays.
    if (p || size == 0)
        c.grown += blockBytes(p) - before;
    return p;
}

void countedFree(void *user, void *p)
{
    if (isSharedProgram(p)) {
        releaseSharedProgram(p);
        return;
    }
    auto &c = *static_cast<PageAllocations *>(user);
    if (c.counting)
        c.grown -= blockBytes(p);
    std::free(p);
}

}  // namespace

// The allocator points at count, which must outlive every context that uses it.
fz_alloc_context countingAllocator(PageAllocations &count)
{
    return {&count, countedMalloc, countedRealloc, countedFree};
}

// A nested scope finds the counting on and leaves the count, the allowance and the end of counting
// to the outer one.
PageBudgetScope::PageBudgetScope(PageAllocations &count, int64_t allowance) : mCount(count), mOwn(!count.counting)
{
    if (!mOwn)
        return;
    mCount.grown = 0;
    mCount.allowance = allowance;
    mCount.refused = false;
    mCount.counting = true;
}

PageBudgetScope::~PageBudgetScope()
{
    if (mOwn)
        mCount.counting = false;
}

PdfError pageBudgetError(int index, const char *doing, int64_t allowance)
{
    return PdfError("page " + std::to_string(index + 1) + " needs more than " + std::to_string(allowance >> 20) +
                    " MB of memory to " + doing + ": it is taken as damaged");
}

}  // namespace pdflib::detail
