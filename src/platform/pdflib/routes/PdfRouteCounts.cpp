/*
 * Pairs one process-wide switch with per-thread tallies, indexed as kRouteNames is, so counting
 * takes no lock.
 */
#include "platform/pdflib/routes/PdfRoutes.h"

#include <algorithm>

namespace pdflib::detail {

std::atomic<bool> gRoutesCounted{false};

namespace {
thread_local int64_t tRouteCalls[kRouteCount] = {};
}  // namespace

int64_t *threadRouteCalls() noexcept { return tRouteCalls; }

void countRouteCalls(bool on)
{
    // Switching off leaves the tallies in place, so they can still be read afterwards; other
    // threads' tallies are never cleared here.
    if (on)
        std::fill(std::begin(tRouteCalls), std::end(tRouteCalls), 0);
    gRoutesCounted.store(on, std::memory_order_relaxed);
}

std::vector<RouteCalls> routeCallsOnThisThread()
{
    std::vector<RouteCalls> out;
    for (int i = 0; i < kRouteCount; ++i)
        out.push_back({kRouteNames[i], tRouteCalls[i]});
    return out;
}

const char *routesReadAgainst() { return QV_ROUTES_READ_AGAINST; }

}  // namespace pdflib::detail
