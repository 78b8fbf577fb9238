#pragma once
#include "textdiff/Difference.h"
#include "textdiff/IntRange.h"
#include <ostream>

// Readable failure messages for the diff records.
namespace WexDiff {
inline void PrintTo(const IntRange &r, std::ostream *os)
{
    *os << "(" << r.StartPos() << ", " << r.Length() << ")";
}
inline void PrintTo(const Difference &d, std::ostream *os)
{
    *os << "[L " << d.LeftStart() << ".." << d.LeftEnd() << " | R " << d.RightStart() << ".." << d.RightEnd() << "]";
}
}  // namespace WexDiff
