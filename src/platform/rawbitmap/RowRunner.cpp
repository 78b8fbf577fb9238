#include "platform/rawbitmap/RowRunner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {

int cpuCoreCount()
{
    static const int cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

void runBanded(int64_t rows, int64_t workPerRow, const std::function<void(int64_t, int64_t)> &band,
               int threads)
{
    if (rows <= 0)
        return;
    // Below about this much work per thread, a thread costs more than it saves.
    constexpr int64_t kMinWorkPerThread = 64 * 1024;
    const int64_t work = rows * std::max<int64_t>(1, workPerRow);
    int64_t useful = std::max<int64_t>(1, work / kMinWorkPerThread);
    int n = threads > 0 ? threads : cpuCoreCount();
    n = int(std::min<int64_t>({int64_t(n), useful, rows}));
    if (n <= 1) {
        band(0, rows);
        return;
    }
    // A few bands per thread, taken in turn, so a slow core holds up no one.
    const int64_t bandCount = std::min<int64_t>(rows, int64_t(n) * 4);
    std::atomic<int64_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        for (;;) {
            const int64_t b = next.fetch_add(1, std::memory_order_relaxed);
            if (b >= bandCount)
                return;
            const int64_t first = rows * b / bandCount;
            const int64_t end = rows * (b + 1) / bandCount;
            try {
                band(first, end);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(n - 1));
    for (int i = 0; i < n - 1; ++i) {
        try {
            pool.emplace_back(worker);
        } catch (const std::system_error &) {
            break;  // no more threads to be had: the ones we have share the bands
        }
    }
    worker();
    for (auto &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace qv
