#pragma once
// Where each exception of the program's own code was thrown. A program that links
// this library routes its code's throws through here at link time (qv_windows sets
// --wrap=__cxa_throw for it): the return addresses are taken before the exception
// leaves, and kept beside it until the exception is destroyed, so a handler on any
// thread can ask for them while it holds the exception. Throws inside other
// libraries (Qt, the C++ library, the PDF layer) are not seen.
#include <exception>
#include <vector>

namespace ThrowSites {

// The return addresses, innermost first, of the place that threw e; empty when that
// throw was not seen (another library threw it, or too many were alive at once).
std::vector<void *> stackOf(const std::exception &e);

// The stack the calling function was called from, innermost first: the return
// addresses from callerReturn (its __builtin_return_address(0)) outward, at most max.
// The frames of the taking itself (and of a sanitizer's wrapper round it) are left out.
std::vector<void *> stackFrom(const void *callerReturn, int max);

}  // namespace ThrowSites
