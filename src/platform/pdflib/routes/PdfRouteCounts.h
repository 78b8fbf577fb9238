#pragma once
// For tests: how often each of the library's routed functions (PdfRoutes.h) ran through
// our wrapper on the calling thread. A route the link does not take counts nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace pdflib::detail {

struct RouteCalls {
    std::string name;  // the library's function
    int64_t calls = 0;
};

// While counting is on (in the whole process), every wrapper counts its calls on its
// thread; turning it on clears the calling thread's counts.
void countRouteCalls(bool on);
// Counting on while one lives: the wrappers cost one load otherwise.
class CountedRoutes {
public:
    CountedRoutes() { countRouteCalls(true); }
    ~CountedRoutes() { countRouteCalls(false); }
    CountedRoutes(const CountedRoutes &) = delete;
    CountedRoutes &operator=(const CountedRoutes &) = delete;
};
// The calling thread's counts, one for every route, in the list's order.
std::vector<RouteCalls> routeCallsOnThisThread();
// The version the routes were read against.
const char *routesReadAgainst();

}  // namespace pdflib::detail
