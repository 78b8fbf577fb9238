#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace WexDiff::detail {

// Gives equal strings equal dense ids (0, 1, 2, ...). Holds views only: the
// strings must outlive it. Open addressing over a 64-bit hash, since the line
// pass interns every line of both texts.
class StringInterner {
public:
    explicit StringInterner(size_t expected = 16)
    {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity <<= 1;
        mSlots.assign(capacity, Slot{});
        mMask = capacity - 1;
    }

    int32_t intern(std::u32string_view s)
    {
        const uint64_t h = hash(s);
        for (size_t i = size_t(h) & mMask;; i = (i + 1) & mMask) {
            Slot &slot = mSlots[i];
            if (slot.id < 0) {
                slot = Slot{h, s.data(), s.size(), mCount};
                if (size_t(++mCount) * 2 > mSlots.size())
                    grow();
                return mCount - 1;
            }
            if (slot.hash == h && slot.size == s.size() &&
                std::memcmp(slot.data, s.data(), s.size() * sizeof(char32_t)) == 0)
                return slot.id;
        }
    }
    int32_t size() const { return mCount; }

private:
    struct Slot {
        uint64_t hash = 0;
        const char32_t *data = nullptr;
        size_t size = 0;
        int32_t id = -1;
    };
    // Two independent lanes over pairs of characters keep the multiply chain short.
    static uint64_t hash(std::u32string_view s)
    {
        constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
        uint64_t h1 = k1 ^ s.size(), h2 = k2;
        const char32_t *p = s.data();
        size_t n = s.size();
        for (; n >= 4; n -= 4, p += 4) {
            uint64_t x, y;
            std::memcpy(&x, p, 8);
            std::memcpy(&y, p + 2, 8);
            h1 = ((h1 ^ x) * k2);
            h1 ^= h1 >> 31;
            h2 = ((h2 ^ y) * k1);
            h2 ^= h2 >> 29;
        }
        for (; n > 0; --n, ++p)
            h1 = (h1 ^ *p) * 0x100000001B3ull;
        const uint64_t h = (h1 ^ (h2 * k2)) * k1;
        return h ^ (h >> 32);
    }
    void grow()
    {
        std::vector<Slot> old(mSlots.size() * 2, Slot{});
        old.swap(mSlots);
        mMask = mSlots.size() - 1;
        for (const Slot &s : old) {
            if (s.id < 0)
                continue;
            size_t i = size_t(s.hash) & mMask;
            while (mSlots[i].id >= 0)
                i = (i + 1) & mMask;
            mSlots[i] = s;
        }
    }

    std::vector<Slot> mSlots;
    size_t mMask = 0;
    int32_t mCount = 0;
};

// Dense ids for single characters; the common ones through a flat table.
class CharInterner {
public:
    int32_t intern(char32_t c)
    {
        if (c < kFlat) {
            int32_t &id = mFlat[c];
            if (id < 0)
                id = mCount++;
            return id;
        }
        const auto [it, added] = mOthers.try_emplace(c, mCount);
        mCount += added ? 1 : 0;
        return it->second;
    }
    int32_t size() const { return mCount; }

private:
    static constexpr char32_t kFlat = 0x3000;
    std::vector<int32_t> mFlat = std::vector<int32_t>(kFlat, -1);
    std::unordered_map<char32_t, int32_t> mOthers;
    int32_t mCount = 0;
};

}  // namespace WexDiff::detail
