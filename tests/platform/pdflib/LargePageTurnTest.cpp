// The pages whose work grows past kTurnWorkBytes go on one at a time: a second waits
// inside its allocation while the first holds the turn, and goes on once the first
// ends; pages below the mark never wait for it. The wait never deadlocks the holder,
// a stopped page stops waiting, and nobody waits for a holder written off.
#include "BudgetPages.h"
#include "ProcessBudgetOf.h"
#include "Watchdog.h"
#include "platform/pdflib/PdfMemory.h"

#include <gtest/gtest.h>

using budgetpages::BudgetPage;
using budgetpages::kMB;
using budgetpages::kPatience;

namespace {

// BudgetPage's work may take 64 MB: the mark lies at kTurnWorkBytes for it.
constexpr int64_t kPastTheMark = pdflib::kTurnWorkBytes + 4 * kMB;

bool turnWaiters(int n)
{
    return testsupport::pollUntil([n] { return pdflib::processTurnWaiting() == n; }, kPatience);
}

}  // namespace

TEST(LargePageTurn, ASecondLargePageWaitsUntilTheFirstEndsWhileSmallOnesGoOn)
{
    const ProcessBudgetOf budget(int64_t(1) << 30);
    BudgetPage first(kPastTheMark, 0);
    BudgetPage second(2 * kMB, pdflib::kTurnWorkBytes);
    BudgetPage small(2 * kMB, 8 * kMB);
    second.ask();
    ASSERT_TRUE(turnWaiters(1)) << "the second large page never waited for its turn";
    small.ask();
    EXPECT_EQ(small.answer(), true) << "a page below the mark waited";
    EXPECT_FALSE(second.answer(std::chrono::milliseconds(0)).has_value()) << "it went on beside the first";
    first.letGo();
    EXPECT_EQ(second.answer(), true);
    EXPECT_EQ(pdflib::processTurnWaiting(), 0);
    second.letGo();
    small.letGo();
    EXPECT_EQ(first.failure(), "");
    EXPECT_EQ(second.failure(), "");
    EXPECT_EQ(pdflib::processMemoryHeld(), 0);
}

// The holder asks for more than the budget has left, part of it held by the page that
// waits for the turn: the waiter is counted as waiting, so the holder goes on.
TEST(LargePageTurn, TheHolderGoesOnBeyondTheBudgetWhileTheOtherWaitsForTheTurn)
{
    const ProcessBudgetOf budget(kPastTheMark + 12 * kMB);
    BudgetPage first(kPastTheMark, 8 * kMB);
    BudgetPage second(8 * kMB, pdflib::kTurnWorkBytes);
    second.ask();
    ASSERT_TRUE(turnWaiters(1));
    first.ask();
    EXPECT_EQ(first.answer(), true) << "the holder waits for room the waiter holds";
    first.letGo();
    EXPECT_EQ(second.answer(), true);
    second.letGo();
    EXPECT_EQ(first.failure(), "");
    EXPECT_EQ(second.failure(), "");
}

// The waiting page's wait ends before the holder's work does: when the waiting page is
// stopped (its ask refused), and when the holder's thread is written off (its ask met).
TEST(LargePageTurn, AWaitEndsAtItsStopAndForAHolderWrittenOff)
{
    const ProcessBudgetOf budget(int64_t(1) << 30);
    const struct {
        const char *what;
        bool stop;  // else the holder is written off
        bool met;
    } cases[] = {{"the waiting page stopped", true, false}, {"the holder written off", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BudgetPage first(kPastTheMark, 0);
        BudgetPage second(2 * kMB, pdflib::kTurnWorkBytes);
        second.ask();
        ASSERT_TRUE(turnWaiters(1));
        if (c.stop)
            second.stop();
        else
            first.work().writeOff();
        EXPECT_EQ(second.answer(), c.met) << "the page went on waiting";
        EXPECT_EQ(pdflib::processTurnWaiting(), 0);
        second.letGo();
        first.letGo();
        EXPECT_EQ(first.failure(), "");
    }
}
