#pragma once
#include <bit>
#include <cstdint>
#include <vector>

namespace WexDiff::detail {

// A set of positions 0..size-1 as bits, with a second level that marks the
// words that are full, so that the next position not in the set is found
// without visiting the full stretches one by one.
class FreeBits {
public:
    void reset(int64_t size)
    {
        mBits.assign(size_t((size + 63) / 64), 0);
        mFull.assign((mBits.size() + 63) / 64, 0);
    }
    bool test(int64_t j) const { return (mBits[size_t(j) >> 6] >> (j & 63)) & 1u; }
    void set(int64_t j)
    {
        uint64_t &word = mBits[size_t(j) >> 6];
        word |= uint64_t(1) << (j & 63);
        if (word == ~uint64_t(0))
            mFull[size_t(j) >> 12] |= uint64_t(1) << ((j >> 6) & 63);
    }
    void clear(int64_t j)
    {
        mBits[size_t(j) >> 6] &= ~(uint64_t(1) << (j & 63));
        mFull[size_t(j) >> 12] &= ~(uint64_t(1) << ((j >> 6) & 63));
    }
    // The smallest position in [from, limit) that is not in the set, or -1;
    // adds the words looked at to work.
    int64_t nextFree(int64_t from, int64_t limit, uint64_t &work) const
    {
        if (from >= limit)
            return -1;
        int64_t w = from >> 6;
        uint64_t free = ~mBits[size_t(w)] & (~uint64_t(0) << (from & 63));
        for (;;) {
            ++work;
            if (free != 0) {
                const int64_t j = (w << 6) + std::countr_zero(free);
                return j < limit ? j : -1;
            }
            ++w;
            if ((w << 6) >= limit)
                return -1;
            int64_t s = w >> 6;
            uint64_t open = ~mFull[size_t(s)] & (~uint64_t(0) << (w & 63));
            while (open == 0) {
                ++s;
                if ((s << 12) >= limit)
                    return -1;
                open = ~mFull[size_t(s)];
                ++work;
            }
            w = (s << 6) + std::countr_zero(open);
            if ((w << 6) >= limit)
                return -1;
            free = ~mBits[size_t(w)];
        }
    }

private:
    std::vector<uint64_t> mBits;
    std::vector<uint64_t> mFull;
};

}  // namespace WexDiff::detail
