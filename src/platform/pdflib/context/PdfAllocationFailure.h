#pragma once
// For tests: the library's allocator of the calling thread's context made to fail, so
// that every path the library takes when memory runs out (and the layer's own handling
// of it) can be run under a sanitizer, one failing allocation after another.
#include <cstdint>

namespace pdflib {

// From now on the calling thread's library context refuses its n-th allocation (n >= 1)
// and every one after it, as a process out of address space does; 0 lets every
// allocation through again. Also resets the count of refusals.
void failLibraryAllocationsFrom(int64_t n);
// From now on the calling thread's library context refuses its n-th allocation (n >= 1)
// and no other, as a moment's shortage does (another page's work holding the memory for a
// while); 0 lets every allocation through again. Also resets the count of refusals.
void failLibraryAllocationOnly(int64_t n);
// How many allocations were refused since the last failLibraryAllocationsFrom.
int64_t libraryAllocationsRefused();

}  // namespace pdflib
