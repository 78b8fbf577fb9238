#pragma once
#include "textdiff/Difference.h"
#include "textdiff/LcsCore.h"
#include "textdiff/StopFlag.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace WexDiff {

// Read-only view of a sequence of strings.
class StringArrayAccessor {
public:
    virtual ~StringArrayAccessor() = default;
    // The element at a 0-based index; the view lives as long as the accessor's data.
    virtual std::u32string_view Item(int64_t index) const = 0;
    // The last index: element count minus 1, -1 when empty.
    virtual int64_t Ubound() const = 0;
};

// An accessor over a caller's array, which must outlive it and stay unchanged.
class StringArray : public StringArrayAccessor {
public:
    explicit StringArray(const std::vector<std::u32string> &array) : ar(array) {}
    std::u32string_view Item(int64_t index) const override { return ar.at(size_t(index)); }
    int64_t Ubound() const override { return static_cast<int64_t>(ar.size()) - 1; }

private:
    const std::vector<std::u32string> &ar;
};

// The comparison of two sequences: their longest common subsequence turned into
// the ordered runs of elements that have no partner. Elements are equal only
// when identical (letter case counts).
class LCSAlgorithm {
public:
    LCSAlgorithm(const StringArrayAccessor &left, const StringArrayAccessor &right) : a(left), b(right) {}
    Differences Calculate(const StopFlag *stop = nullptr);

private:
    const StringArrayAccessor &a;
    const StringArrayAccessor &b;
};

Differences FindDifferences(const std::vector<std::u32string> &left, const std::vector<std::u32string> &right);

// The same comparison over interned elements: equal ids stand for equal
// elements, ids lie in 0..alphabet-1. A stopped comparison throws StopRequested.
Differences FindDifferencesOfIds(std::span<const int32_t> left, std::span<const int32_t> right, int32_t alphabet,
                                 const StopFlag *stop = nullptr);

// The same within the work budget of options (see LcsOptions): when the match
// needs more, all between the common first and last elements is one record, a
// coarse comparison but a true one, and the result says so.
struct BudgetedDifferences {
    Differences diffs;
    bool overBudget = false;
};
BudgetedDifferences FindDifferencesWithin(std::span<const int32_t> left, std::span<const int32_t> right,
                                          int32_t alphabet, const detail::LcsOptions &options);

// Turns a match array (the partner in the right sequence of every left position
// up to the last matched one, -1 for none) into differences: each maximal run of
// unmatched elements becomes one record, reported left first while both sides
// have elements left.
Differences differencesFromMatch(const std::vector<int64_t> &match, int64_t leftCount, int64_t rightCount);
// The same differences from the runs of a match (see CommonRuns).
Differences differencesFromRuns(const detail::CommonRuns &runs, int64_t leftCount, int64_t rightCount);

}  // namespace WexDiff
