#pragma once
#include "textdiff/IntRange.h"
#include <cstdint>
#include <vector>

namespace WexDiff {

enum class Side : int64_t { Left = 0, Right = 1 };

// One place where two sequences differ. Both ends are inclusive; an end of -1
// marks a side without elements, whose start then names the position at which
// the other side's block belongs.
class Difference {
public:
    // An end below its own start is stored as -1 (empty side); the start is kept.
    Difference(int64_t leftStart, int64_t leftEnd, int64_t rightStart, int64_t rightEnd);

    int64_t LeftStart() const { return mLeftStart; }
    int64_t LeftEnd() const { return mLeftEnd; }
    int64_t RightStart() const { return mRightStart; }
    int64_t RightEnd() const { return mRightEnd; }
    int64_t LeftCount() const { return mLeftEnd < 0 ? 0 : mLeftEnd - mLeftStart + 1; }
    int64_t RightCount() const { return mRightEnd < 0 ? 0 : mRightEnd - mRightStart + 1; }

    // Widen one side so that it takes in the position.
    void SetLeft(int64_t position);
    void SetRight(int64_t position);

    int64_t Start(Side side) const { return side == Side::Left ? mLeftStart : mRightStart; }
    int64_t Count(Side side) const { return side == Side::Left ? LeftCount() : RightCount(); }

    friend bool operator==(const Difference &, const Difference &) = default;

private:
    int64_t mLeftEnd = -1;
    int64_t mLeftStart = -1;
    int64_t mRightEnd = -1;
    int64_t mRightStart = -1;
};

// The ordered differences of one comparison, mirrored side by side into two
// range sets so that per-line questions need not walk the list. Built whole by
// one producer and never changed once handed over, so readers need no lock.
class Differences {
public:
    Differences() = default;

    void Append(const Difference &difference);

    const std::vector<Difference> &AllDiffs() const { return mDiffs; }
    const IntRangeSet &AllLefts() const { return mLeft; }
    const IntRangeSet &AllRights() const { return mRight; }
    const IntRangeSet &AllOf(Side side) const { return side == Side::Left ? mLeft : mRight; }

    int64_t Ubound() const { return static_cast<int64_t>(mDiffs.size()) - 1; }
    int64_t size() const { return static_cast<int64_t>(mDiffs.size()); }
    bool empty() const { return mDiffs.empty(); }
    // Throws std::out_of_range outside 0..Ubound.
    const Difference &at(int64_t index) const;

    operator const std::vector<Difference> &() const { return mDiffs; }

private:
    std::vector<Difference> mDiffs;
    IntRangeSet mLeft;
    IntRangeSet mRight;
};

}  // namespace WexDiff
