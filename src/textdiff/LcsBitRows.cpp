#include "textdiff/LcsBitRows.h"
#include <algorithm>
#include <bit>
#include <immintrin.h>

// Why the read-back below gives the threshold method's chain.
//
// Let L(i, j) be the length of the longest common subsequence of a[0..i] and
// b[0..j]. The threshold method keeps T[k] = min{ j : L(i, j) >= k + 1 } over
// the rows i done so far; a row only ever lowers a threshold, and it stores a
// new link for k exactly when T[k] drops (an equal value changes nothing).
// Within a row, candidates go from high to low positions, and a candidate for
// slot k is stored before any for slot k - 1 (one for k - 1 lies below T[k - 1],
// one for k above it), so a link for k made in row i refers to the link that
// k - 1 had after row i - 1. Hence, after row I, the link held for k was made
// in the first row i whose T[k] already had its current value j, and
// - its position in b is j = min{ j : L(I, j) >= k + 1 },
// - its position in a is i = min{ i : L(i, j) >= k + 1 },
// - its predecessor is the link that k - 1 had after row i - 1.
// The chain is read back from the link of the greatest k after the last row,
// so it is: start with I = n - 1 and k = L(n - 1, m - 1); take the smallest j
// with L(I, j) >= k, then the smallest i with L(i, j) >= k, which pairs a[i]
// with b[j]; go on with I = i - 1 and k - 1 until k is 0. That needs nothing
// but L, which the bit rows give: L(i, j) is the number of zero bits of row i
// at positions 0..j.

namespace WexDiff::detail {
namespace {

// Zero bits of row at positions 0..j.
int64_t zerosUpTo(const uint64_t *row, int64_t j)
{
    const int64_t last = j >> 6;
    int64_t count = 0;
    for (int64_t w = 0; w < last; ++w)
        count += std::popcount(~row[w]);
    const int bits = int(j & 63) + 1;
    const uint64_t keep = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    return count + std::popcount(~row[last] & keep);
}

// The highest position at or below j whose bit in row is zero; the caller knows there is one.
int64_t lastZeroAtOrBelow(const uint64_t *row, int64_t j)
{
    int64_t w = j >> 6;
    const int bits = int(j & 63) + 1;
    uint64_t zeros = ~row[w] & (bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1);
    while (zeros == 0)
        zeros = ~row[--w];
    return (w << 6) + 63 - std::countl_zero(zeros);
}

}  // namespace

int64_t BitRowMatcher::sharedElements(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                                      std::vector<int32_t> &seen)
{
    // 1: in a; 2: in both, counted.
    seen.assign(size_t(alphabet), 0);
    for (const int32_t id : a)
        seen[size_t(id)] = 1;
    int64_t shared = 0;
    for (const int32_t id : b) {
        if (seen[size_t(id)] == 1) {
            seen[size_t(id)] = 2;
            ++shared;
        }
    }
    return shared;
}

void BitRowMatcher::run(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                        std::vector<std::pair<int32_t, int32_t>> &pairs, const StopFlag *stop)
{
    pairs.clear();
    const int64_t n = static_cast<int64_t>(a.size());
    const int64_t m = static_cast<int64_t>(b.size());
    if (n == 0 || m == 0)
        return;
    const int64_t words = wordsPerRow(b.size());

    // One mask per element that both sides hold: its positions in b. An element
    // only b holds is never read, and one only a holds leaves its row unchanged.
    constexpr int32_t absent = -1;
    constexpr int32_t inA = -2;
    mSlotOf.assign(size_t(alphabet), absent);
    for (const int32_t id : a)
        mSlotOf[size_t(id)] = inA;
    int32_t slots = 0;
    for (const int32_t id : b) {
        if (mSlotOf[size_t(id)] == inA)
            mSlotOf[size_t(id)] = slots++;
    }
    mMasks.assign(size_t(slots) * size_t(words), 0);
    for (int64_t j = 0; j < m; ++j) {
        const int32_t slot = mSlotOf[size_t(b[size_t(j)])];
        if (slot >= 0)
            mMasks[size_t(slot * words + (j >> 6))] |= uint64_t(1) << (j & 63);
    }

    // Row i from row i - 1: V' = (V + (V & M)) | (V & ~M), carried over all words.
    // Row -1 (stored first) has every bit set. Bits past the end of b only ever
    // take carries from below, which never reach back; the counts stop at m - 1.
    const size_t stored = size_t((n + 1) * words);
    if (stored > mCapacity) {
        // every word is written before it is read, so the storage is not cleared
        mCapacity = std::max(stored, mCapacity * 2);
        mRows = std::make_unique_for_overwrite<uint64_t[]>(mCapacity);
    }
    uint64_t *const rows = mRows.get() + words;  // rows[-words ..] is row -1
    std::fill(rows - words, rows, ~uint64_t(0));
    for (int64_t i = 0; i < n; ++i) {
        if ((i & 63) == 0)
            yieldPoint(stop);
        const uint64_t *const previous = rows + (i - 1) * words;
        uint64_t *const row = rows + i * words;
        const int32_t slot = mSlotOf[size_t(a[size_t(i)])];
        if (slot < 0) {
            std::copy(previous, previous + words, row);
            continue;
        }
        const uint64_t *const mask = mMasks.data() + slot * words;
        unsigned char carry = 0;
        for (int64_t w = 0; w < words; ++w) {
            const uint64_t v = previous[w];
            const uint64_t bits = mask[w];
            unsigned long long sum;
            carry = _addcarry_u64(carry, v, v & bits, &sum);
            row[w] = sum | (v & ~bits);
        }
    }

    // Read back (see the top of this file). After the pair (i, j) for k + 1,
    // L(i - 1, j - 1) = k, so the smallest j with L(i - 1, j) >= k is the last
    // zero bit of row i - 1 at or below j - 1: the positions are found walking
    // down, never from the start of the row. Going up from row i to i - 1 keeps
    // L(., j) = k only if bit j of row i - 1 is zero, since L(i - 1, j - 1) is at
    // most L(i, j - 1) = k - 1; that bit is tested before anything is counted.
    int64_t rowI = n - 1;
    int64_t k = zerosUpTo(rows + rowI * words, m - 1);
    int64_t below = m - 1;
    while (k > 0) {
        const int64_t j = lastZeroAtOrBelow(rows + rowI * words, below);
        int64_t i = rowI;
        for (const uint64_t *up = rows + (i - 1) * words;  // row -1 has no zero bit
             ((up[j >> 6] >> (j & 63)) & 1u) == 0 && zerosUpTo(up, j) >= k; up -= words)
            --i;
        pairs.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(j));
        rowI = i - 1;
        below = j - 1;
        --k;
        if ((k & 63) == 0)
            yieldPoint(stop);
    }
}

}  // namespace WexDiff::detail
