#include "engine/difference/DifferenceJobs.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Jobs that wait for each other: each ends only once `count` of them run at once, or
// after a few seconds (then not all of them ran side by side).
struct Meeting {
    explicit Meeting(int count) : expected(count) {}
    bool arriveAndWait()
    {
        std::unique_lock<std::mutex> l(lock);
        if (++arrived == expected)
            all.notify_all();
        return all.wait_for(l, 10s, [this] { return arrived >= expected; });
    }
    const int expected;
    int arrived = 0;
    std::mutex lock;
    std::condition_variable all;
};

bool eventually(const std::function<bool()> &condition)
{
    for (int i = 0; i < 24000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

}  // namespace

TEST(DifferenceJobs, JobsOneAfterAnotherKeepToOneThread)
{
    DifferenceJobs jobs;
    std::set<std::thread::id> ran;
    std::mutex lock;
    for (int i = 0; i < 50; ++i) {
        jobs.start([&] {
            std::lock_guard<std::mutex> l(lock);
            ran.insert(std::this_thread::get_id());
        });
        ASSERT_TRUE(jobs.waitForAll(120000));
    }
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(jobs.threads(), 1);
    EXPECT_EQ(ran.count(std::this_thread::get_id()), 0u);
}

TEST(DifferenceJobs, JobsThatWaitForEachOtherAllRunAtOnce)
{
    // Rounds after the first find their threads waiting; none may queue behind a
    // busy one, also when jobs come faster than woken threads take them.
    DifferenceJobs jobs;
    for (int round = 0; round < 3; ++round) {
        Meeting meeting(6);
        std::atomic<int> met{0};
        for (int i = 0; i < 6; ++i)
            jobs.start([&] { met += meeting.arriveAndWait() ? 1 : 0; });
        ASSERT_TRUE(jobs.waitForAll(120000));
        EXPECT_EQ(met.load(), 6) << "round " << round;
        EXPECT_EQ(jobs.threads(), 6);
    }
}

TEST(DifferenceJobs, WaitingTellsOfJobsStillRunningAndThreadsLeftIdleEnd)
{
    DifferenceJobs jobs(50ms);
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    std::atomic<bool> ended{false};
    jobs.start([&] {
        std::lock_guard<std::mutex> l(gate);
        ended = true;
    });
    EXPECT_FALSE(jobs.waitForAll(20));
    closed.unlock();
    ASSERT_TRUE(jobs.waitForAll(120000));
    EXPECT_TRUE(ended.load());
    EXPECT_TRUE(eventually([&] { return jobs.threads() == 0; }));
    // A job after that starts a thread again.
    std::atomic<bool> again{false};
    jobs.start([&] { again = true; });
    ASSERT_TRUE(jobs.waitForAll(120000));
    EXPECT_TRUE(again.load());
}

TEST(DifferenceJobs, AJobThatThrowsLeavesItsThreadForTheNext)
{
    DifferenceJobs jobs;
    jobs.start([] { throw std::runtime_error("job failed"); });
    ASSERT_TRUE(jobs.waitForAll(120000));
    std::atomic<bool> ran{false};
    jobs.start([&] { ran = true; });
    ASSERT_TRUE(jobs.waitForAll(120000));
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(jobs.threads(), 1);
}

TEST(DifferenceJobs, EndingWaitsForTheJobsStillRunning)
{
    std::atomic<int> done{0};
    {
        DifferenceJobs jobs;
        for (int i = 0; i < 4; ++i)
            jobs.start([&] {
                std::this_thread::sleep_for(20ms);
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 4);
}
