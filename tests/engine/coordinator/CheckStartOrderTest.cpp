#include "engine/coordinator/CheckStartOrder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// Takes the whole stretch with no pair ever finishing: the pairs under way grow by
// one for each page taken.
std::vector<CheckStart> takeAll(CheckStretch &stretch)
{
    std::vector<int> underWay(size_t(stretch.parts()), 0);
    std::vector<CheckStart> taken;
    while (const auto next = stretch.take(underWay)) {
        taken.push_back(*next);
        ++underWay[size_t(next->part)];
    }
    return taken;
}

}  // namespace

// Every page of the stretch is asked for once; the parts are runs of pages differing
// by a page at most, each page's place puts it in its own part as the render threads
// read places, and with the parts even the pages come from each part in turn.
TEST(CheckStartOrder, EveryPageOnceFromEachPartInTurn)
{
    struct Case {
        qint64 first, size;
        int parts, expectedParts;
    };
    for (const Case c : {Case{1, 10, 3, 3}, Case{5, 323, 8, 8}, Case{2, 7, 4, 4}, Case{9, 3, 8, 3}, Case{1, 512, 1, 1}}) {
        CheckStretch stretch(c.first, c.size, c.parts);
        ASSERT_EQ(stretch.parts(), c.expectedParts);
        const std::vector<CheckStart> taken = takeAll(stretch);
        EXPECT_TRUE(stretch.done());
        ASSERT_EQ(qint64(taken.size()), c.size);
        std::set<qint64> pages;
        std::map<int, std::pair<qint64, qint64>> span;  // by part: its lowest and highest page
        for (size_t i = 0; i < taken.size(); ++i) {
            const CheckStart &s = taken[i];
            pages.insert(s.page);
            if (c.expectedParts == 1) {
                EXPECT_EQ(s.place, -1.0);
            } else {
                ASSERT_GE(s.place, 0.0);
                ASSERT_LT(s.place, 1.0);
                EXPECT_EQ(int(std::floor(s.place * c.expectedParts)), s.part) << s.page;
            }
            auto [it, fresh] = span.try_emplace(s.part, s.page, s.page);
            it->second.first = std::min(it->second.first, s.page);
            it->second.second = std::max(it->second.second, s.page);
            // Round by round: the i-th page taken is of part i mod parts while every
            // part has pages left.
            if (qint64(i) < (c.size / c.expectedParts) * c.expectedParts) {
                EXPECT_EQ(s.part, int(i % size_t(c.expectedParts)));
            }
        }
        EXPECT_EQ(qint64(pages.size()), c.size);
        EXPECT_EQ(*pages.begin(), c.first);
        EXPECT_EQ(*pages.rbegin(), c.first + c.size - 1);
        qint64 smallest = c.size, largest = 0, next = c.first;
        for (const auto &[part, range] : span) {
            EXPECT_EQ(range.first, next) << "part " << part;
            next = range.second + 1;
            smallest = std::min(smallest, range.second - range.first + 1);
            largest = std::max(largest, range.second - range.first + 1);
        }
        EXPECT_LE(largest - smallest, 1);
    }
}

// The next pair comes from the part with the fewest under way: a part whose thread
// is slow gets no more while the others catch up, and takes the rest once theirs are
// gone; parts even take turns, also when every pair is done as soon as asked for.
// An empty stretch gives nothing.
TEST(CheckStartOrder, TheNextPageIsOfThePartWithFewestUnderWay)
{
    CheckStretch stretch(1, 12, 3);  // parts 1-4, 5-8, 9-12
    EXPECT_EQ(stretch.take({0, 0, 0})->page, 1);
    EXPECT_EQ(stretch.take({0, 0, 0})->page, 5);
    EXPECT_EQ(stretch.take({0, 0, 0})->page, 9);
    EXPECT_EQ(stretch.take({0, 0, 0})->page, 2);
    EXPECT_EQ(stretch.take({2, 0, 1})->page, 6);
    EXPECT_EQ(stretch.take({2, 1, 1})->page, 10);  // 5-8, taken last, and 9-12 even: 9-12
    EXPECT_EQ(stretch.take({0, 5, 5})->page, 3);
    EXPECT_EQ(stretch.take({0, 5, 5})->page, 4);
    EXPECT_EQ(stretch.take({0, 5, 5})->page, 7);  // 1-4 has no pages left
    EXPECT_EQ(stretch.take({0, 5, 4})->page, 11);
    EXPECT_EQ(stretch.take({0, 5, 5})->page, 8);
    EXPECT_EQ(stretch.take({0, 5, 5})->page, 12);
    EXPECT_FALSE(stretch.take({0, 0, 0}));
    EXPECT_TRUE(stretch.done());

    CheckStretch none(1, 0, 4);
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(none.take({}));
}
