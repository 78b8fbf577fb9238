#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace WexDiff {

// A run of consecutive positions: StartPos up to, not including, EndPos.
// An empty range covers nothing but keeps its place (StartPos == EndPos).
class IntRange {
public:
    IntRange(int64_t start, int64_t length) : mStart(start), mLen(length) {}

    int64_t StartPos() const { return mStart; }
    int64_t Length() const { return mLen; }
    int64_t EndPos() const { return mStart + mLen; }

    friend bool operator==(const IntRange &, const IntRange &) = default;

private:
    int64_t mStart;
    int64_t mLen;
};

// Ranges in the order they were appended. The callers append in ascending order
// (each range starts at or after the end of the one before); the searches stop
// early on that assumption, so a set filled out of order may miss later ranges.
class IntRangeSet {
public:
    IntRangeSet() = default;

    void Append(const IntRange &range) { ar.push_back(range); }

    // The range that covers the position, or an empty range placed exactly there.
    std::optional<IntRange> FindRange(int64_t position) const;
    // The first range that shares at least one position with the probe.
    std::optional<IntRange> FindRange(const IntRange &probe) const;
    bool Contains(const IntRange &probe) const { return FindRange(probe).has_value(); }

    const std::vector<IntRange> &ranges() const { return ar; }

private:
    std::vector<IntRange> ar;
};

}  // namespace WexDiff
