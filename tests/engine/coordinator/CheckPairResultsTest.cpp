// The check's results kept as runs: every pair reads back what was recorded for it, bit
// for bit, and pairs alike in a row cost one run.
#include "engine/coordinator/CheckPairResults.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using Result = CheckPairResults::Result;

// The share is compared by its bits, because == would take -0.0 for 0.0 and would never find a NaN
// equal to itself.
bool same(const Result &a, const Result &b)
{
    return std::bit_cast<quint64>(a.percent) == std::bit_cast<quint64>(b.percent) && a.count == b.count &&
        a.failed == b.failed;
}

// The runs a map of the same results needs: one for each stretch of consecutive pairs
// with the very same result.
std::size_t runsOf(const std::map<qint64, Result> &expected)
{
    std::size_t runs = 0;
    const Result *last = nullptr;
    qint64 lastPage = 0;
    for (const auto &[page, r] : expected) {
        // The map walks its pages in ascending order, so a run ends at a gap as well as at a
        // different result: equal results at pages 1 and 3 need two runs, and only one once page 2
        // holds the same. The null pointer makes the first page open a run whatever its number.
        if (!last || page != lastPage + 1 || !same(*last, r))
            ++runs;
        last = &r;
        lastPage = page;
    }
    return runs;
}

}  // namespace

TEST(CheckPairResults, AMillionPairsAlikeAreOneRun)
{
    constexpr qint64 kPairs = 1000000;
    CheckPairResults results;
    for (qint64 page = 1; page <= kPairs; ++page)
        results.record(page, Result{0.0, 0, false});
    EXPECT_EQ(results.size(), kPairs);
    EXPECT_EQ(results.runs(), 1u);
    EXPECT_EQ(results.failedCount(), 0);
    for (const qint64 page : {qint64(1), kPairs / 2, kPairs})
        EXPECT_TRUE(same(*results.find(page), Result{0.0, 0, false})) << page;
    // Pages 0 and kPairs + 1 lie just outside the run on either side; for such a page the view
    // throws instead of giving a default.
    EXPECT_FALSE(results.has(0));
    EXPECT_FALSE(results.has(kPairs + 1));
    EXPECT_THROW(CheckPairResults::Counts(results).at(kPairs + 1), std::out_of_range);
}

TEST(CheckPairResults, EveryPairReadsBackWhatWasRecordedLast)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Result zero{0.0, 0, false}, minusZero{-0.0, 0, false}, changed{0.25, 40, false}, error{-1, -1, true},
        notANumber{nan, 3, false};
    struct Step {
        qint64 page;
        Result result;
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
    };
    // A later step for the same page replaces the earlier one, and only the end state is checked.
    // In the second case pages 2 and 3 split the run of zeros into four runs for a while, and it
    // must be one again when both are back at zero.
    const std::vector<Case> cases = {
        {"in order, runs of each", {{1, zero}, {2, zero}, {3, changed}, {4, changed}, {5, error}, {6, zero}}},
        {"a pair in a run changed, then changed back",
         {{1, zero}, {2, zero}, {3, zero}, {4, zero}, {2, changed}, {3, error}, {2, zero}, {3, zero}}},
        {"the first and the last of a run changed", {{1, zero}, {2, zero}, {3, zero}, {1, error}, {3, changed}}},
        {"out of order and with gaps", {{5, zero}, {3, zero}, {9, changed}, {4, zero}, {7, changed}, {8, changed}}},
        {"a gap filled joins its neighbours", {{1, zero}, {3, zero}, {2, zero}}},
        {"-0 and 0 kept apart, a share that is not a number kept",
         {{1, zero}, {2, minusZero}, {3, notANumber}, {4, notANumber}, {5, zero}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CheckPairResults results;
        std::map<qint64, Result> expected;
        for (const Step &s : c.steps) {
            results.record(s.page, s.result);
            expected[s.page] = s.result;
        }
        EXPECT_EQ(results.size(), qint64(expected.size()));
        EXPECT_EQ(results.runs(), runsOf(expected));
        std::vector<qint64> failed;
        // The steps use pages 1 to 9, so 0 and 10 are checked as absent in each case, along with
        // the gaps.
        for (qint64 page = 0; page <= 10; ++page) {
            const auto it = expected.find(page);
            const std::optional<Result> got = results.find(page);
            // A mismatch ends the test here, since the lines below dereference both the result and
            // the iterator.
            ASSERT_EQ(got.has_value(), it != expected.end()) << page;
            if (!got)
                continue;
            EXPECT_TRUE(same(*got, it->second)) << page;
            EXPECT_TRUE(same({CheckPairResults::Percents(results).at(page), CheckPairResults::Counts(results).at(page),
                              results.failed(page)},
                             it->second))
                << page;
            if (it->second.failed)
                failed.push_back(page);
        }
        // The pages were walked upwards, so the failed ones are expected in ascending order.
        EXPECT_EQ(results.failedPages(), failed);
        EXPECT_EQ(results.failedCount(), qint64(failed.size()));
        results.clear();
        EXPECT_EQ(results.size(), 0);
        EXPECT_FALSE(results.has(1));
    }
}
