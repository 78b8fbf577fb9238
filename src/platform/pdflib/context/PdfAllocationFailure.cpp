/*
 * Arms or clears refusals in the calling thread's own context, made here if it has none, and reads
 * back their count.
 */
#include "platform/pdflib/context/PdfAllocationFailure.h"

#include "platform/pdflib/context/MuContext.h"

#include <algorithm>

namespace pdflib {

void failLibraryAllocationsFrom(int64_t n)
{
    auto c = detail::threadContext();
    c->allocations.failIn = std::max<int64_t>(n, 0);
    // Either call ends the other's mode, even with 0.
    c->allocations.failOnly = 0;
    c->allocations.failed = 0;
}

void failLibraryAllocationOnly(int64_t n)
{
    auto c = detail::threadContext();
    // A negative n becomes 0, which refuses nothing.
    c->allocations.failOnly = std::max<int64_t>(n, 0);
    c->allocations.failIn = 0;
    c->allocations.failed = 0;
}

// Ask on the thread that set the failure: each context counts its own.
int64_t libraryAllocationsRefused() { return detail::threadContext()->allocations.failed; }

}  // namespace pdflib
