#include "Watchdog.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds one pool thread each until released, and tells which thread that was.
struct Gates {
    std::mutex lock;
    std::condition_variable changed;
    std::array<std::thread::id, 2> holder{};
    std::array<bool, 2> open{false, false};

    std::function<void()> gate(int k)
    {
        return [this, k] {
            std::unique_lock<std::mutex> l(lock);
            holder[size_t(k)] = std::this_thread::get_id();
            changed.notify_all();
            changed.wait(l, [&] { return open[size_t(k)]; });
        };
    }
    void waitHeld()
    {
        std::unique_lock<std::mutex> l(lock);
        changed.wait(l, [&] { return holder[0] != std::thread::id() && holder[1] != std::thread::id(); });
    }
    void release(int k)
    {
        std::lock_guard<std::mutex> l(lock);
        open[size_t(k)] = true;
        changed.notify_all();
    }
};

}  // namespace

// Every test here waits on tasks held on the pool's threads: one whose task never
// comes, or never ends, fails in seconds instead of hanging the program.
class WorkerPoolLanes : public ::testing::Test {
    const testsupport::Watchdog mDog{"the end of the pool's tasks", std::chrono::seconds(15)};
};

// A render thread keeps to the pages of one document: freed, it takes the task of
// its own lane even when another lane's task waits longer; the other thread then
// takes the rest.
TEST_F(WorkerPoolLanes, AFreedThreadTakesItsOwnLaneFirstAndNoTaskIsLeft)
{
    clsRenderWorkerPool pool(2);
    ASSERT_EQ(pool.threadCount(), 2);
    std::thread::id first;
    std::array<int, 2> firstLaneOfRound{-1, -1};
    for (int round = 0; round < 2; ++round) {
        Gates gates;
        ASSERT_TRUE(pool.submit(gates.gate(0)));
        ASSERT_TRUE(pool.submit(gates.gate(1)));
        gates.waitHeld();
        std::mutex lock;
        std::condition_variable ran;
        int took = -1, done = 0;
        auto task = [&](int lane) {
            return [&, lane] {
                std::lock_guard<std::mutex> l(lock);
                if (took < 0)
                    took = lane;
                ++done;
                ran.notify_all();
            };
        };
        // The older task is of the other lane in one round than in the other.
        const int older = round == 0 ? 1 : 0;
        ASSERT_TRUE(pool.submit(task(older), older));
        ASSERT_TRUE(pool.submit(task(1 - older), 1 - older));
        // The same thread is freed first in both rounds.
        if (round == 0)
            first = gates.holder[0];
        const int k = gates.holder[0] == first ? 0 : 1;
        gates.release(k);
        {
            std::unique_lock<std::mutex> l(lock);
            ASSERT_TRUE(ran.wait_for(l, std::chrono::seconds(10), [&] { return done >= 1; }));
            firstLaneOfRound[size_t(round)] = took;
        }
        gates.release(1 - k);
        std::unique_lock<std::mutex> l(lock);
        ASSERT_TRUE(ran.wait_for(l, std::chrono::seconds(10), [&] { return done == 2; }));
        l.unlock();
        ASSERT_TRUE(pool.waitIdle(120000));
    }
    EXPECT_EQ(firstLaneOfRound[0], firstLaneOfRound[1]);
}

namespace {

// Runs `count` tasks through the pool and gives back the threads that ran them;
// `oneByOne` waits for each task before the next is queued.
std::set<std::thread::id> threadsThatRan(clsRenderWorkerPool &pool, int count, int threads, bool oneByOne)
{
    std::mutex lock;
    std::set<std::thread::id> ran;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(pool.submit(
            [&] {
                std::lock_guard<std::mutex> l(lock);
                ran.insert(std::this_thread::get_id());
            },
            i % 2, threads));
        if (oneByOne) {
            EXPECT_TRUE(pool.waitIdle(120000));
        }
    }
    EXPECT_TRUE(pool.waitIdle(120000));
    return ran;
}

}  // namespace

// Work that keeps to a few threads runs on those only, and a task queued while
// every thread idles wakes the same low-numbered thread each time: the other
// threads never open the documents or load their fonts.
TEST_F(WorkerPoolLanes, TasksKeepToTheFirstThreadsTheyAreGivenAndIdleWorkGoesToTheLowest)
{
    clsRenderWorkerPool pool(6);
    ASSERT_EQ(pool.threadCount(), 6);
    EXPECT_LE(threadsThatRan(pool, 200, 2, false).size(), 2u);
    EXPECT_EQ(threadsThatRan(pool, 12, clsRenderWorkerPool::kAllThreads, true).size(), 2u);  // one per lane
}

// The check's pages keep to their document's threads: with the one thread of its
// lane busy, such a task waits for it although the other lane's thread is idle, and
// that thread still takes its own lane's work meanwhile.
TEST_F(WorkerPoolLanes, ATaskKeptToItsLaneWaitsForAThreadOfThatLane)
{
    clsRenderWorkerPool pool(2);
    ASSERT_EQ(pool.threadCount(), 2);
    std::mutex lock;
    std::condition_variable changed;
    bool open = false, markerRan = false;
    std::thread::id holder, kept;
    ASSERT_TRUE(pool.submit(
        [&] {
            std::unique_lock<std::mutex> l(lock);
            holder = std::this_thread::get_id();
            changed.notify_all();
            changed.wait(l, [&] { return open; });
        },
        0, clsRenderWorkerPool::kAllThreads, true));
    {
        std::unique_lock<std::mutex> l(lock);
        ASSERT_TRUE(changed.wait_for(l, std::chrono::seconds(10), [&] { return holder != std::thread::id(); }));
    }
    ASSERT_TRUE(pool.submit(
        [&] {
            std::lock_guard<std::mutex> l(lock);
            kept = std::this_thread::get_id();
            changed.notify_all();
        },
        0, clsRenderWorkerPool::kAllThreads, true));
    ASSERT_TRUE(pool.submit(
        [&] {
            std::lock_guard<std::mutex> l(lock);
            markerRan = true;
            changed.notify_all();
        },
        1, clsRenderWorkerPool::kAllThreads, true));
    {
        std::unique_lock<std::mutex> l(lock);
        ASSERT_TRUE(changed.wait_for(l, std::chrono::seconds(10), [&] { return markerRan; }));
        EXPECT_EQ(kept, std::thread::id());
        open = true;
        changed.notify_all();
        ASSERT_TRUE(changed.wait_for(l, std::chrono::seconds(10), [&] { return kept != std::thread::id(); }));
    }
    EXPECT_EQ(kept, holder);
    ASSERT_TRUE(pool.waitIdle(120000));
}

// A pool of one thread has no thread of the second lane: a task kept to it runs all
// the same.
TEST_F(WorkerPoolLanes, ATaskKeptToALaneNoThreadHoldsStillRuns)
{
    clsRenderWorkerPool pool(1);
    std::atomic<int> ran{0};
    ASSERT_TRUE(pool.submit([&] { ++ran; }, 1, clsRenderWorkerPool::kAllThreads, true));
    ASSERT_TRUE(pool.submit([&] { ++ran; }, 1, 1, true));
    ASSERT_TRUE(pool.waitIdle(120000));
    EXPECT_EQ(ran.load(), 2);
}

// Shutting down stops the page renders under way instead of waiting for them: a
// task on a render thread sees its thread's render stop set, which a render obeys.
TEST_F(WorkerPoolLanes, ShutdownStopsTheRendersUnderWay)
{
    clsRenderWorkerPool pool(2);
    std::atomic<bool> started{false}, sawStop{false};
    ASSERT_TRUE(pool.submit([&] {
        started = true;
        const pdflib::RenderStop *stop = pdflib::RenderStop::forThisThread();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (stop && !stop->stopped() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        sawStop = stop && stop->stopped();
    }));
    while (!started)
        std::this_thread::yield();
    pool.shutdown();
    EXPECT_TRUE(sawStop);
}

namespace {

// The pool's number of the thread running this (its name is "qv-render-N").
int renderThreadNumber()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    const std::string s(name);
    const std::string prefix = "qv-render-";
    return s.rfind(prefix, 0) == 0 ? std::stoi(s.substr(prefix.size())) : -1;
}

// Tasks that tell which thread ran them, one of them held until released.
struct PlacedRuns {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> ranOn;  // by task, -1 until it ran
    bool open = false;

    std::function<void()> task(int k, bool held = false)
    {
        {
            std::lock_guard<std::mutex> l(lock);
            if (ranOn.size() <= size_t(k))
                ranOn.resize(size_t(k) + 1, -1);
        }
        return [this, k, held] {
            std::unique_lock<std::mutex> l(lock);
            ranOn[size_t(k)] = renderThreadNumber();
            changed.notify_all();
            if (held)
                changed.wait(l, [&] { return open; });
        };
    }
    bool waitRan(int k)
    {
        std::unique_lock<std::mutex> l(lock);
        return changed.wait_for(l, std::chrono::seconds(10), [&] { return ranOn[size_t(k)] >= 0; });
    }
    int on(int k)
    {
        std::lock_guard<std::mutex> l(lock);
        return ranOn[size_t(k)];
    }
    void release()
    {
        std::lock_guard<std::mutex> l(lock);
        open = true;
        changed.notify_all();
    }
};

}  // namespace

// A stretch of pages is shared out by place: each part's tasks run on that part's
// thread of the lane (threads take lanes in turn: 0, 2, 4 the first lane, 1, 3 the
// second), and the second lane, one thread short, leaves its last part to any of its
// threads.
TEST_F(WorkerPoolLanes, APlacedTaskRunsOnTheThreadOfItsPart)
{
    clsRenderWorkerPool pool(5);
    ASSERT_EQ(pool.threadCount(), 5);
    struct Case {
        int lane;
        double place;
        int thread;  // -1: any of the lane's
    };
    // A task of both lanes (a pair drawn on one thread) has a part on every thread.
    constexpr int kBoth = clsRenderWorkerPool::kAnyLane;
    const Case cases[] = {{0, 0.0, 0},  {0, 0.34, 2},    {0, 0.99, 4},    {1, 0.2, 1},
                          {1, 0.5, 3},  {1, 0.9, -1},    {kBoth, 0.1, 0}, {kBoth, 0.45, 2},
                          {kBoth, 0.7, 3}, {kBoth, 0.99, 4}};
    PlacedRuns runs;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case &c = cases[i];
            const int k = int(i + std::size(cases) * size_t(round));
            ASSERT_TRUE(pool.submit(runs.task(k), c.lane, clsRenderWorkerPool::kAllThreads, true, c.place));
            ASSERT_TRUE(runs.waitRan(k));
            if (c.thread >= 0)
                EXPECT_EQ(runs.on(k), c.thread) << "lane " << c.lane << ", place " << c.place;
            else
                EXPECT_EQ(runs.on(k) % 2, c.lane) << "place " << c.place;
            ASSERT_TRUE(pool.waitIdle(120000));
        }
}

// With its part's thread on a page, a task waits for it although the lane's other
// thread idles (that thread would read the part's fonts once more); once a second
// task of the part waits, the idle thread helps out.
TEST_F(WorkerPoolLanes, AnotherThreadTakesAPartsTaskOnlyOnceItsThreadFallsBehind)
{
    clsRenderWorkerPool pool(4);
    PlacedRuns runs;
    constexpr double kSecondPart = 0.75;  // thread 2 of the first lane
    ASSERT_TRUE(pool.submit(runs.task(0, true), 0, clsRenderWorkerPool::kAllThreads, true, kSecondPart));
    ASSERT_TRUE(runs.waitRan(0));
    EXPECT_EQ(runs.on(0), 2);
    ASSERT_TRUE(pool.submit(runs.task(1), 0, clsRenderWorkerPool::kAllThreads, true, kSecondPart));
    // A task of no part is taken by the idle thread at once, and that thread leaves
    // the part's task waiting.
    ASSERT_TRUE(pool.submit(runs.task(2), 0, clsRenderWorkerPool::kAllThreads, true));
    ASSERT_TRUE(runs.waitRan(2));
    EXPECT_EQ(runs.on(2), 0);
    // Another, queued behind the part's task: the idle thread takes it, so it has looked at
    // the part's task ahead of it and left it.
    constexpr int kBehind = 4;
    ASSERT_TRUE(pool.submit(runs.task(kBehind), 0, clsRenderWorkerPool::kAllThreads, true));
    ASSERT_TRUE(runs.waitRan(kBehind));
    EXPECT_EQ(runs.on(kBehind), 0);
    EXPECT_EQ(runs.on(1), -1);
    ASSERT_TRUE(pool.submit(runs.task(3), 0, clsRenderWorkerPool::kAllThreads, true, kSecondPart));
    ASSERT_TRUE(runs.waitRan(1));
    EXPECT_EQ(runs.on(1), 0);
    runs.release();
    ASSERT_TRUE(runs.waitRan(3));
    ASSERT_TRUE(pool.waitIdle(120000));
}
