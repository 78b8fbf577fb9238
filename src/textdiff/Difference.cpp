/*
 * Builds and widens differences, and keeps each appended one in step with the range sets of both
 * sides.
 */
#include "textdiff/Difference.h"
#include <algorithm>
#include <stdexcept>

namespace WexDiff {

Difference::Difference(int64_t leftStart, int64_t leftEnd, int64_t rightStart, int64_t rightEnd)
    : mLeftEnd(leftEnd < leftStart ? -1 : leftEnd),
      mLeftStart(leftStart),
      mRightEnd(rightEnd < rightStart ? -1 : rightEnd),
      mRightStart(rightStart)
{
}

void Difference::SetLeft(int64_t position)
{
    // An empty side starting at 5 (end -1) that takes in 7 becomes 5 to 7, as its start counts.
    mLeftStart = std::min(position, mLeftStart);
    mLeftEnd = std::max(position, mLeftEnd);
}

void Difference::SetRight(int64_t position)
{
    mRightStart = std::min(position, mRightStart);
    mRightEnd = std::max(position, mRightEnd);
}

void Differences::Append(const Difference &difference)
{
    mDiffs.push_back(difference);
    // A side without elements passes a count of 0 here.
    mLeft.Append(IntRange(difference.LeftStart(), difference.LeftCount()));
    mRight.Append(IntRange(difference.RightStart(), difference.RightCount()));
}

const Difference &Differences::at(int64_t index) const
{
    // Checked while signed, as a negative index would turn huge in the cast.
    if (index < 0 || index >= size())
        throw std::out_of_range("difference index out of range");
    return mDiffs[static_cast<size_t>(index)];
}

}  // namespace WexDiff
