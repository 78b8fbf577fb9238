#include "platform/rawbitmap/RowRunner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace qv;

namespace {

// Every row of a call seen exactly once, and by bands that do not overlap.
struct Coverage {
    explicit Coverage(int64_t rows) : seen(static_cast<size_t>(rows)) {}
    std::vector<std::atomic<int>> seen;
    void band(int64_t first, int64_t end)
    {
        for (int64_t y = first; y < end; ++y)
            seen[size_t(y)]++;
    }
    bool complete() const
    {
        for (const auto &s : seen)
            if (s.load() != 1)
                return false;
        return true;
    }
};

}  // namespace

TEST(RowRunnerPool, ThreadLimitIsKept)
{
    for (int limit : {1, 2, 3}) {
        std::mutex lock;
        std::set<std::thread::id> threads;
        runBanded(
            400, 1 << 20,
            [&](int64_t, int64_t) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::lock_guard<std::mutex> guard(lock);
                threads.insert(std::this_thread::get_id());
            },
            limit);
        EXPECT_LE(int(threads.size()), limit);
        if (limit == 1) {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

TEST(RowRunnerPool, ConcurrentCallersEachGetEveryRow)
{
    // Several threads call at once (two difference jobs side by side, say),
    // more callers than cores included, so some find the pool busy.
    const int callers = cpuCoreCount() + 3;
    std::vector<std::thread> threads;
    std::atomic<int> complete{0};
    for (int c = 0; c < callers; ++c) {
        threads.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round) {
                const int64_t rows = 50 + 37 * c + round;
                Coverage cover(rows);
                runBanded(rows, 1 << 20, [&](int64_t first, int64_t end) { cover.band(first, end); });
                if (cover.complete())
                    complete++;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(complete.load(), callers * 20);
}

TEST(RowRunnerPool, BandsMayRunBandedWorkThemselves)
{
    // A band that runs a banded call of its own must not wait for a pool
    // thread that is waiting for it.
    Coverage outer(64);
    std::atomic<int> outerBands{0}, innerComplete{0};
    runBanded(64, 1 << 20, [&](int64_t first, int64_t end) {
        outerBands++;
        outer.band(first, end);
        Coverage inner(200);
        runBanded(200, 1 << 20, [&](int64_t f, int64_t e) { inner.band(f, e); });
        if (inner.complete())
            innerComplete++;
    });
    EXPECT_TRUE(outer.complete());
    EXPECT_EQ(innerComplete.load(), outerBands.load());
}

TEST(RowRunnerPool, FailuresStayWithTheirOwnCall)
{
    // One caller's failing band neither reaches nor stops another caller.
    std::atomic<bool> otherComplete{false};
    std::thread other([&] {
        Coverage cover(3000);
        runBanded(3000, 1 << 20, [&](int64_t first, int64_t end) {
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            cover.band(first, end);
        });
        otherComplete = cover.complete();
    });
    for (int i = 0; i < 20; ++i) {
        EXPECT_THROW(runBanded(100, 1 << 20,
                               [&](int64_t first, int64_t) {
                                   if (first > 50)
                                       throw std::runtime_error("band failed");
                               }),
                     std::runtime_error);
    }
    other.join();
    EXPECT_TRUE(otherComplete.load());
}
