#pragma once
// Memory refused to the C++ allocations (operator new) of some threads, as an address
// space that ran out refuses it: while a RefusedAllocations lives, every allocation of
// at least `bytes` on a thread whose name begins with `threadPrefix` throws
// std::bad_alloc. This program replaces operator new for that (RefusedAllocations.cpp);
// with no scope alive it allocates as the C++ library does.
#include <cstddef>

namespace teststream {

class RefusedAllocations {
public:
    RefusedAllocations(const char *threadPrefix, size_t bytes);
    ~RefusedAllocations();
    RefusedAllocations(const RefusedAllocations &) = delete;
    RefusedAllocations &operator=(const RefusedAllocations &) = delete;
    // How many were refused since the scope began.
    static int refused();
};

}  // namespace teststream
