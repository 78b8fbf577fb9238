/*
 * Checks how range sets are searched and how difference records keep their two sides. A set is
 * searched by a single position or by a probe range, and a range of length zero is a proper entry
 * that marks a place. Differences feeds one such set per side, where an empty side becomes a
 * zero-length range at its start.
 */
#include "textdiff/Difference.h"
#include "textdiff/IntRange.h"
#include "printers.h"
#include <gtest/gtest.h>

using namespace WexDiff;

namespace {
// Appends in the order given and does not sort, which lets a test build a set that is out of
// order.
IntRangeSet setOf(std::initializer_list<IntRange> ranges)
{
    IntRangeSet s;
    for (const IntRange &r : ranges)
        s.Append(r);
    return s;
}
}  // namespace

TEST(IntRangeSet, EmptySetFindsNothing)
{
    const IntRangeSet s;
    EXPECT_FALSE(s.FindRange(0).has_value());
    EXPECT_FALSE(s.FindRange(IntRange(0, 5)).has_value());
    EXPECT_FALSE(s.Contains(IntRange(-3, 10)));
}

TEST(IntRangeSet, FindsByPositionWithEmptyRangesInPlace)
{
    const IntRangeSet s = setOf({IntRange(2, 3), IntRange(5, 0), IntRange(8, 2)});
    // The ranges cover 2 to 4, the bare place 5, and 8 to 9. Position 5 is one past the first
    // range and finds the empty one; 10 is one past the last and finds nothing.
    const struct {
        int64_t position;
        std::optional<IntRange> found;
    } rows[] = {
        {1, std::nullopt}, {2, IntRange(2, 3)}, {4, IntRange(2, 3)}, {5, IntRange(5, 0)},
        {6, std::nullopt}, {9, IntRange(8, 2)}, {10, std::nullopt},
    };
    for (const auto &r : rows)
        EXPECT_EQ(s.FindRange(r.position), r.found) << r.position;
}

TEST(IntRangeSet, ProbesMatchOnlyRangesTheyOverlap)
{
    const IntRangeSet s = setOf({IntRange(2, 3), IntRange(5, 0), IntRange(8, 2)});
    // A probe of (4, 2) covers 4 and 5 and meets the first range at 4. An empty probe matches
    // strictly inside a range, as at 3, but not on its start at 2. The empty range at 5 is matched
    // neither by (5, 1) nor by an equal probe.
    const struct {
        IntRange probe;
        bool contained;
    } rows[] = {
        {IntRange(4, 1), true},  {IntRange(5, 1), false}, {IntRange(4, 2), true}, {IntRange(6, 3), true},
        {IntRange(3, 0), true},  {IntRange(2, 0), false}, {IntRange(5, 0), false}, {IntRange(7, 1), false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(s.Contains(r.probe), r.contained) << r.probe.StartPos() << "," << r.probe.Length();
    EXPECT_EQ(s.FindRange(IntRange(4, 2)), IntRange(2, 3));
    EXPECT_EQ(s.FindRange(IntRange(6, 3)), IntRange(8, 2));
}

TEST(IntRangeSet, TouchingAndStackedRanges)
{
    const IntRangeSet stacked = setOf({IntRange(5, 0), IntRange(5, 3)});
    // Both ranges start at 5, and the position finds the one appended first; a probe of (5, 1)
    // passes over the empty one and matches (5, 3).
    EXPECT_EQ(stacked.FindRange(5), IntRange(5, 0));
    EXPECT_EQ(stacked.FindRange(6), IntRange(5, 3));
    EXPECT_TRUE(stacked.Contains(IntRange(5, 1)));

    const IntRangeSet touching = setOf({IntRange(2, 3), IntRange(5, 2)});
    EXPECT_EQ(touching.FindRange(5), IntRange(5, 2));
    EXPECT_EQ(touching.FindRange(4), IntRange(2, 3));
}

TEST(IntRangeSet, OutOfOrderSetStopsAtTheFirstLaterRange)
{
    const IntRangeSet s = setOf({IntRange(5, 2), IntRange(1, 1)});
    EXPECT_EQ(s.ranges().size(), 2u);
    // The search for 1 gives up at the range starting at 5 and does not reach (1, 1). Append takes
    // ranges in any order, so keeping them ascending is up to the caller.
    EXPECT_FALSE(s.FindRange(1).has_value());
    EXPECT_FALSE(s.Contains(IntRange(1, 1)));
}

TEST(Difference, ConstructorMarksEmptySidesAndSettersWiden)
{
    const Difference leftEmpty(5, 4, 7, 9);
    EXPECT_EQ(leftEmpty.LeftStart(), 5);
    // Ends are inclusive, so an end before its start means an empty side and is stored as -1,
    // while 7 to 9 counts three.
    EXPECT_EQ(leftEmpty.LeftEnd(), -1);
    EXPECT_EQ(leftEmpty.LeftCount(), 0);
    EXPECT_EQ(leftEmpty.RightCount(), 3);

    Difference d(3, 3, 8, -1);
    EXPECT_EQ(d.LeftCount(), 1);
    EXPECT_EQ(d.RightStart(), 8);
    EXPECT_EQ(d.RightCount(), 0);
    d.SetLeft(4);
    // The right side was empty at 8, so setting 8 turns it into the single position 8 to 8.
    d.SetRight(8);
    EXPECT_EQ(d, Difference(3, 4, 8, 8));
    d.SetLeft(3);  // inside: unchanged
    EXPECT_EQ(d, Difference(3, 4, 8, 8));
    d.SetLeft(1);  // below: only the start moves
    EXPECT_EQ(d, Difference(1, 4, 8, 8));

    Difference wide(0, 0, 8, -1);
    // An empty side keeps its start when it is widened: 8 with nothing in it becomes 8 to 10, not
    // 10 to 10.
    wide.SetRight(10);
    EXPECT_EQ(wide.RightStart(), 8);
    EXPECT_EQ(wide.RightEnd(), 10);
    EXPECT_EQ(wide.RightCount(), 3);
}

TEST(Differences, MirrorsEveryRecordIntoBothRangeSets)
{
    Differences list;
    EXPECT_TRUE(list.AllDiffs().empty());
    EXPECT_TRUE(list.AllLefts().ranges().empty());
    EXPECT_EQ(list.Ubound(), -1);

    const Difference d(2, -1, 5, 6);
    list.Append(d);
    // Equal records are not merged, so an index means the same record in the list and in both
    // range sets.
    list.Append(d);
    EXPECT_EQ(list.AllDiffs().size(), 2u);
    EXPECT_EQ(list.AllLefts().ranges(), (std::vector{IntRange(2, 0), IntRange(2, 0)}));
    EXPECT_EQ(list.AllRights().ranges(), (std::vector{IntRange(5, 2), IntRange(5, 2)}));
    // The list converts to a reference to its own vector; the equal addresses show that nothing is
    // copied.
    const std::vector<Difference> &asArray = list;
    EXPECT_EQ(&asArray, &list.AllDiffs());
    EXPECT_EQ(list.at(1), d);
    EXPECT_THROW(list.at(2), std::out_of_range);
}
