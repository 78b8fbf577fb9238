#include "textdiff/IntRange.h"

namespace WexDiff {

std::optional<IntRange> IntRangeSet::FindRange(int64_t position) const
{
    for (const IntRange &r : ar) {
        // An empty range placed at the position marks where the other side's block
        // belongs; it wins even though it covers nothing.
        if (r.Length() == 0 && r.EndPos() == position)
            return r;
        if (r.EndPos() > position) {
            if (r.StartPos() <= position)
                return r;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<IntRange> IntRangeSet::FindRange(const IntRange &probe) const
{
    for (const IntRange &r : ar) {
        if (r.EndPos() > probe.StartPos()) {
            if (r.StartPos() < probe.EndPos())
                return r;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace WexDiff
