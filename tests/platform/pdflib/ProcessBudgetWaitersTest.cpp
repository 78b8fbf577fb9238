// The pages waiting for room in the budget that all pages under way share: when every
// one of them waits, the one holding the most goes on, and a page that went on counts
// among the waiters no longer, however often pages wait and go on.
#include "BudgetPages.h"
#include "ProcessBudgetOf.h"
#include "platform/pdflib/PdfMemory.h"

#include <gtest/gtest.h>

using budgetpages::BudgetPage;
using budgetpages::goingOnInTurn;
using budgetpages::kMB;
using budgetpages::waitForWaitingPages;

// Each round two pages hold part of the budget and both ask for more than is left, so
// both wait and one goes on beyond the budget. The pages of later rounds hold less than
// those before them: a page of an earlier round still taken for a waiter would be the
// one to go on, and nobody would.
TEST(ProcessBudgetWaiters, PagesThatWaitAndGoOnRoundAfterRoundLeaveLaterOnesFreeToGoOn)
{
    const ProcessBudgetOf budget(16 * kMB);
    const struct {
        int64_t first, second;
    } rounds[] = {{8 * kMB, 2 * kMB}, {5 * kMB, 3 * kMB}, {3 * kMB, 1 * kMB}, {2 * kMB, 2 * kMB}};
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.first / kMB);
        BudgetPage first(round.first, 12 * kMB), second(round.second, 12 * kMB);
        first.ask();
        ASSERT_TRUE(waitForWaitingPages(1));
        second.ask();
        ASSERT_EQ(goingOnInTurn({&first, &second}).size(), 2u) << "a page still waits for room";
        EXPECT_EQ(first.failure(), "");
        EXPECT_EQ(second.failure(), "");
        EXPECT_EQ(pdflib::processMemoryWaiting(), 0);
    }
    EXPECT_EQ(pdflib::processMemoryHeld(), 0);
}

// Three pages that hold different amounts all wait: the one that holds the most goes
// on first, whichever asked first or last.
TEST(ProcessBudgetWaiters, WhenEveryPageWaitsTheOneHoldingTheMostGoesOnFirst)
{
    const ProcessBudgetOf budget(16 * kMB);
    const int64_t holds[] = {4 * kMB, 6 * kMB, 2 * kMB};  // in the order they ask
    BudgetPage a(holds[0], 8 * kMB), b(holds[1], 8 * kMB), c(holds[2], 8 * kMB);
    BudgetPage *const pages[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        pages[i]->ask();
        if (i < 2) {
            ASSERT_TRUE(waitForWaitingPages(i + 1));
        }
    }
    const std::vector<int> order = goingOnInTurn({&a, &b, &c});
    ASSERT_EQ(order.size(), 3u) << "a page still waits for room";
    EXPECT_EQ(order[0], 1) << "the page holding " << holds[size_t(order[0])] / kMB << " MB went on first";
    EXPECT_EQ(pdflib::processMemoryHeld(), 0);
}
