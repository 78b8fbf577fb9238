#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace WexDiff::detail {

// Gives equal strings equal dense ids (0, 1, 2, ...). Holds views only: the
// strings must outlive it. Open addressing over a 64-bit hash; a slot holds only
// part of the hash and the id, so the table of a whole text's lines stays small.
template <typename Char>
class BasicStringInterner {
public:
    using View = std::basic_string_view<Char>;

    explicit BasicStringInterner(size_t expected = 16)
    {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity <<= 1;
        mSlots.assign(capacity, Slot{});
        mMask = capacity - 1;
        mKeys.reserve(expected);
    }

    int32_t intern(View s)
    {
        const uint64_t h = hashBytes(s.data(), s.size() * sizeof(Char));
        const uint32_t tag = static_cast<uint32_t>(h >> 32);
        for (size_t i = size_t(h) & mMask;; i = (i + 1) & mMask) {
            Slot &slot = mSlots[i];
            if (slot.id < 0) {
                slot = Slot{tag, static_cast<int32_t>(mKeys.size())};
                mKeys.push_back(s);
                if (mKeys.size() * 2 > mSlots.size())
                    grow();
                return static_cast<int32_t>(mKeys.size() - 1);
            }
            if (slot.tag == tag && sameKey(mKeys[size_t(slot.id)], s))
                return slot.id;
        }
    }
    int32_t size() const { return static_cast<int32_t>(mKeys.size()); }

private:
    static bool sameKey(View a, View b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Char)) == 0;
    }
    struct Slot {
        uint32_t tag = 0;
        int32_t id = -1;
    };
    // Two independent lanes over 16-byte steps keep the multiply chain short.
    static uint64_t hashBytes(const void *data, size_t n)
    {
        constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
        uint64_t h1 = k1 ^ n, h2 = k2;
        const unsigned char *p = static_cast<const unsigned char *>(data);
        for (; n >= 16; n -= 16, p += 16) {
            uint64_t x, y;
            std::memcpy(&x, p, 8);
            std::memcpy(&y, p + 8, 8);
            h1 = ((h1 ^ x) * k2);
            h1 ^= h1 >> 31;
            h2 = ((h2 ^ y) * k1);
            h2 ^= h2 >> 29;
        }
        if (n >= 8) {
            uint64_t x;
            std::memcpy(&x, p, 8);
            h1 = ((h1 ^ x) * k2);
            h1 ^= h1 >> 31;
            n -= 8;
            p += 8;
        }
        for (; n > 0; --n, ++p)
            h2 = (h2 ^ *p) * 0x100000001B3ull;
        const uint64_t h = (h1 ^ (h2 * k2)) * k1;
        return h ^ (h >> 29);
    }
    // Slots are placed again from the keys' hashes.
    void grow()
    {
        mSlots.assign(mSlots.size() * 2, Slot{});
        mMask = mSlots.size() - 1;
        for (size_t id = 0; id < mKeys.size(); ++id) {
            const uint64_t h = hashBytes(mKeys[id].data(), mKeys[id].size() * sizeof(Char));
            size_t i = size_t(h) & mMask;
            while (mSlots[i].id >= 0)
                i = (i + 1) & mMask;
            mSlots[i] = Slot{static_cast<uint32_t>(h >> 32), static_cast<int32_t>(id)};
        }
    }

    std::vector<Slot> mSlots;
    std::vector<View> mKeys;
    size_t mMask = 0;
};

using StringInterner = BasicStringInterner<char32_t>;
using LineInterner = BasicStringInterner<char16_t>;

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
