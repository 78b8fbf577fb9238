#pragma once
#include "textdiff/StopFlag.h"
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace WexDiff::detail {

// The longest common subsequence of two sequences of element ids by bit rows
// (the bit-vector method of Crochemore et al. and Hyyro): one row of machine
// words per element of a, each bit telling whether the length of the longest
// common subsequence grows at that position of b. All rows are kept so that the
// same chain as the threshold method can be read back (see the .cpp).
//
// Cost: a.size() times the words of a row, in time and in memory; meant for the
// many small blocks of the character pass, where elements repeat a lot and the
// threshold method pays for every repetition.
class BitRowMatcher {
public:
    static int64_t wordsPerRow(size_t bSize) { return static_cast<int64_t>((bSize + 63) / 64); }
    // The steps a match of these sizes takes: the rows and, at most, one row
    // visit per element of a while reading back.
    static int64_t work(size_t aSize, size_t bSize) { return static_cast<int64_t>(aSize) * (wordsPerRow(bSize) + 1); }

    // Fills pairs (positions in a and b) in descending order. Ids lie in
    // 0..alphabet-1. The matcher keeps its storage for the next run.
    void run(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
             std::vector<std::pair<int32_t, int32_t>> &pairs, const StopFlag *stop);

private:
    std::vector<int32_t> mSlotOf;
    std::vector<uint64_t> mMasks;
    std::unique_ptr<uint64_t[]> mRows;
    size_t mCapacity = 0;
};

}  // namespace WexDiff::detail
