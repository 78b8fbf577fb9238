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
// Cost: a.size() rows plus one mask per element that both sides hold, each the
// words of a row, in memory; in time the rows, the masks and two passes over b.
// Meant for the many small blocks of the character pass, where elements repeat
// a lot and the threshold method pays for every repetition.
class BitRowMatcher {
public:
    static int64_t wordsPerRow(size_t bSize) { return static_cast<int64_t>((bSize + 63) / 64); }
    // The words a match stores: row -1, a row per element of a, and masks for
    // the given number of elements that a and b share.
    static int64_t storedWords(size_t aSize, size_t bSize, int64_t masks)
    {
        return (static_cast<int64_t>(aSize) + 1 + masks) * wordsPerRow(bSize);
    }
    // The steps a match takes: filling the masks and the rows and, at most, one
    // row visit per element of a while reading back.
    static int64_t work(size_t aSize, size_t bSize, int64_t masks)
    {
        return storedWords(aSize, bSize, masks) + static_cast<int64_t>(aSize) * (wordsPerRow(bSize) + 1) +
               2 * static_cast<int64_t>(bSize);
    }
    // The number of distinct elements that a and b share (the masks a match
    // makes); seen is scratch of any content.
    static int64_t sharedElements(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                                  std::vector<int32_t> &seen);

    // Fills pairs (positions in a and b) in descending order. Ids lie in
    // 0..alphabet-1. The matcher keeps its storage for the next run.
    void run(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
             std::vector<std::pair<int32_t, int32_t>> &pairs, const StopFlag *stop);

    // The words the matcher holds for its rows and masks.
    size_t heldWords() const { return mCapacity + mMasks.capacity(); }

private:
    std::vector<int32_t> mSlotOf;
    std::vector<uint64_t> mMasks;
    std::unique_ptr<uint64_t[]> mRows;
    size_t mCapacity = 0;
};

}  // namespace WexDiff::detail
