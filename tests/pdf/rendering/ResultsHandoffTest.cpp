#include "EventLoopWait.h"
#include "RenderTestSupport.h"

#include "pdf/rendering/clsRasterizationManagerTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

clsRasterizationResult resultOf(qint64 thread, qint64 seq)
{
    clsRasterizationResult r;
    r.mType = thread;
    r.mGeneration = seq;
    return r;
}

}  // namespace

TEST(ResultsHandoff, FourThreadsThousandsOfResultsEachHandledOnceInOrder)
{
    constexpr int kThreads = 4, kPerThread = 1000;
    std::vector<std::vector<qint64>> seen(kThreads);
    int handled = 0;
    int drains = 0;
    clsRasterizationManagerTimer timer([&](const clsRasterizationResult &r) {
        seen[size_t(r.mType)].push_back(r.mGeneration);
        ++handled;
        if (r.mGeneration % 97 == 0)
            throw std::runtime_error("a result that cannot be handled");
    });
    timer.setDrainStartHandler([&] { ++drains; });
    LogCapture log;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready < kThreads) {
            }
            for (int i = 0; i < kPerThread; ++i) {
                timer.picReady(resultOf(t, i));
                if (i % 50 == 0)
                    std::this_thread::yield();
            }
        });
    // The main thread drains while the workers still hand results in.
    const bool all = testsupport::waitFor([&] { return handled == kThreads * kPerThread; }, 120000);
    for (auto &th : threads)
        th.join();
    ASSERT_TRUE(all) << handled;  // no lost wake-up: the posted calls alone got every result
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[size_t(t)].size(), size_t(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[size_t(t)][size_t(i)], i) << "thread " << t;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(timer.isArmed());
    EXPECT_EQ(timer.pending(), 0u);
    EXPECT_GE(timer.postedCalls(), 1u);
    EXPECT_LE(timer.postedCalls(), quint64(kThreads * kPerThread));
    EXPECT_EQ(quint64(drains), timer.postedCalls());
    // Every failing result was logged, and none held up those after it.
    EXPECT_EQ(log.startingWith("clsRasterizationManagerTimer.Action - ").size(), kThreads * 11);
}

TEST(ResultsHandoff, OneCallPerBurstAndResultsHandedInDuringTheDrain)
{
    std::vector<qint64> order;
    clsRasterizationManagerTimer *self = nullptr;
    clsRasterizationManagerTimer timer([&](const clsRasterizationResult &r) {
        order.push_back(r.mGeneration);
        if (r.mGeneration == 2)
            self->picReady(resultOf(0, 3));  // handed in while draining
    });
    self = &timer;
    // Never switched on: nothing happens.
    QCoreApplication::processEvents();
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(timer.isArmed());

    timer.picReady(resultOf(0, 1));
    timer.picReady(resultOf(0, 2));
    EXPECT_TRUE(timer.isArmed());
    EXPECT_EQ(timer.postedCalls(), 1u);
    ASSERT_TRUE(testsupport::waitFor([&] { return order.size() == 3; }, 120000));
    EXPECT_EQ(order, std::vector<qint64>({1, 2, 3}));
    EXPECT_EQ(timer.postedCalls(), 1u);  // the one handed in meanwhile went with the same drain
    EXPECT_FALSE(timer.isArmed());

    // The next result after a drain arms a new call.
    timer.picReady(resultOf(0, 4));
    EXPECT_EQ(timer.postedCalls(), 2u);
    ASSERT_TRUE(testsupport::waitFor([&] { return order.size() == 4; }, 120000));
}

TEST(ResultsHandoff, PostedCallsDieWithTheTimer)
{
    int handled = 0;
    {
        clsRasterizationManagerTimer timer([&](const clsRasterizationResult &) { ++handled; });
        timer.picReady(resultOf(0, 1));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0);
}

TEST(ResultsHandoff, ResultsThatKeepComingLeaveTheEventLoopItsTurns)
{
    // Each result handled brings the next, as fast as the all-pages check counts
    // small pages on many threads; the stream ends at the latest after kMost.
    constexpr int kMost = 2000000;
    bool turn = false;
    int handled = 0;
    clsRasterizationManagerTimer *self = nullptr;
    clsRasterizationManagerTimer timer([&](const clsRasterizationResult &r) {
        if (handled++ == 0)
            QTimer::singleShot(0, [&] { turn = true; });  // the event loop's next turn
        if (!turn && handled < kMost)
            self->picReady(resultOf(0, r.mGeneration + 1));
    });
    self = &timer;
    timer.picReady(resultOf(0, 0));
    ASSERT_TRUE(testsupport::waitFor([&] { return turn; }, 120000));
    EXPECT_LT(handled, kMost) << "the event loop had no turn until the results stopped";
    ASSERT_TRUE(testsupport::waitFor([&] { return timer.pending() == 0 && !timer.isArmed(); }, 120000));
    EXPECT_EQ(quint64(0), timer.pending());
}
