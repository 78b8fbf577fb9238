#include "platform/rawbitmap/BlockCache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <vector>

namespace qv::blockcache {

namespace {

using Clock = std::chrono::steady_clock;

// The pictures of the all-pages check's pairs in flight (its look-ahead budget of
// 384 MiB) and their grey copies and masks; more than that goes back at once.
constexpr size_t kMaxBytes = size_t(448) << 20;
constexpr size_t kMaxBlocks = 160;
// Blocks out at once whose whiteness is followed: the check's pictures, grey
// copies and masks in flight are far fewer.
constexpr size_t kMaxOut = 256;
constexpr size_t kHugePage = size_t(2) << 20;
// Kept no longer than this, counted from when the block was given back; an
// idle program returns its blocks at its next bitmap.
constexpr auto kMaxAge = std::chrono::seconds(5);

// Set when the cache is destroyed at exit: later blocks are freed at once.
std::atomic<bool> gCacheGone{false};

class Cache {
public:
    static Cache *instance()
    {
        if (gCacheGone.load(std::memory_order_acquire))
            return nullptr;
        static Cache cache;
        return &cache;
    }

    // A kept block; when handOut, it is counted as out until it comes back.
    uint8_t *take(size_t bytes, size_t *size, size_t *white, bool handOut)
    {
        std::vector<uint8_t *> stale;
        stale.reserve(kMaxBlocks);  // nothing allocates under the lock
        uint8_t *found = nullptr;
        {
            std::lock_guard<std::mutex> lock(mLock);
            dropStale(stale);
            // The smallest that fits; of equal ones the newest, whose pages are most likely still cached.
            size_t best = mBlocks.size();
            for (size_t i = 0; i < mBlocks.size(); ++i) {
                const size_t s = mBlocks[i].size;
                if (s >= bytes && s / 2 <= bytes && (best == mBlocks.size() || s <= mBlocks[best].size))
                    best = i;
            }
            if (best < mBlocks.size()) {
                found = mBlocks[best].block;
                *size = mBlocks[best].size;
                *white = mBlocks[best].white;
                mBytes -= mBlocks[best].size;
                mBlocks.erase(mBlocks.begin() + std::ptrdiff_t(best));
                if (handOut)
                    countOut(found, *size);
            }
        }
        for (uint8_t *b : stale)
            std::free(b);
        return found;
    }

    void handOut(uint8_t *block, size_t size)
    {
        std::lock_guard<std::mutex> lock(mLock);
        countOut(block, size);
    }

    void noteWhite(const uint8_t *block, size_t bytes)
    {
        std::lock_guard<std::mutex> lock(mLock);
        for (Out &o : mOut) {
            if (o.block == block) {
                o.white = std::min(bytes, o.size);
                return;
            }
        }
    }

    void give(uint8_t *block, size_t size)
    {
        std::vector<uint8_t *> stale;
        stale.reserve(kMaxBlocks);  // nothing allocates under the lock
        bool kept = false;
        {
            std::lock_guard<std::mutex> lock(mLock);
            dropStale(stale);
            const size_t white = takeBack(block, size);
            // The oldest make room for the newest.
            while (!mBlocks.empty() && (mBytes + size > kMaxBytes || mBlocks.size() >= kMaxBlocks)) {
                stale.push_back(mBlocks.front().block);
                mBytes -= mBlocks.front().size;
                mBlocks.erase(mBlocks.begin());
            }
            if (size <= kMaxBytes) {
                mBlocks.push_back({block, size, white, Clock::now()});
                mBytes += size;
                kept = true;
            }
        }
        if (!kept)
            std::free(block);
        for (uint8_t *b : stale)
            std::free(b);
    }

    size_t kept()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mBlocks.size();
    }

private:
    struct Entry {
        uint8_t *block;
        size_t size;
        size_t white;  // its first bytes known to be 0xFF
        Clock::time_point since;
    };
    // A block handed out, and how much of it its holder said is white.
    struct Out {
        const uint8_t *block;
        size_t size;
        size_t white;
    };

    Cache()
    {
        mBlocks.reserve(kMaxBlocks);
        mOut.reserve(kMaxOut);
    }

    // Called under the lock. Beyond kMaxOut blocks out, a block is not counted:
    // what is said of it is not kept, and it comes back as not white.
    void countOut(const uint8_t *block, size_t size)
    {
        for (Out &o : mOut) {
            if (o.block == block) {  // given back past the cache once: it is this one now
                o = {block, size, 0};
                return;
            }
        }
        if (mOut.size() < kMaxOut)
            mOut.push_back({block, size, 0});
    }

    // Called under the lock: how much of a block coming back is white.
    size_t takeBack(const uint8_t *block, size_t size)
    {
        for (size_t i = 0; i < mOut.size(); ++i) {
            if (mOut[i].block == block) {
                const size_t white = std::min(mOut[i].white, size);
                mOut[i] = mOut.back();
                mOut.pop_back();
                return white;
            }
        }
        return 0;
    }

    ~Cache()
    {
        gCacheGone.store(true, std::memory_order_release);
        std::lock_guard<std::mutex> lock(mLock);
        for (const Entry &e : mBlocks)
            std::free(e.block);
        mBlocks.clear();
    }

    // Called under the lock; the blocks are freed after it is released.
    void dropStale(std::vector<uint8_t *> &stale)
    {
        const auto now = Clock::now();
        while (!mBlocks.empty() && now - mBlocks.front().since > kMaxAge) {
            stale.push_back(mBlocks.front().block);
            mBytes -= mBlocks.front().size;
            mBlocks.erase(mBlocks.begin());
        }
    }

    std::mutex mLock;
    std::vector<Entry> mBlocks;  // oldest first
    std::vector<Out> mOut;
    size_t mBytes = 0;
};

}  // namespace

uint8_t *take(size_t bytes, size_t *size, size_t *white)
{
    Cache *cache = bytes >= kMinBlockBytes ? Cache::instance() : nullptr;
    size_t w = 0;
    uint8_t *block = cache ? cache->take(bytes, size, &w, false) : nullptr;
    if (white)
        *white = block ? w : 0;
    return block;
}

void give(uint8_t *block, size_t size)
{
    Cache *cache = size >= kMinBlockBytes ? Cache::instance() : nullptr;
    if (cache) {
        try {
            cache->give(block, size);
            return;
        } catch (...) {
            // no memory for the list of blocks to free: nothing was changed, free this one plainly
        }
    }
    std::free(block);
}

uint8_t *takeOrAllocate(size_t bytes, size_t align, size_t *size, size_t *white)
{
    const size_t rounded = (bytes + align - 1) & ~(align - 1);
    Cache *cache = rounded >= kMinBlockBytes ? Cache::instance() : nullptr;
    size_t w = 0;
    if (white)
        *white = 0;
    if (cache) {
        if (uint8_t *kept = cache->take(rounded, size, &w, true)) {
            if (white)
                *white = w;
            return kept;
        }
    }
    auto *block = static_cast<uint8_t *>(std::aligned_alloc(align, rounded));
#ifdef MADV_HUGEPAGE
    // A hint (without huge pages nothing changes), for the whole huge pages the bytes
    // asked for fill: a huge page over the last few of them would count 2 MiB of
    // memory in use for what is often a few kilobytes, and a page picture of a few
    // megabytes has such a tail.
    if (block && align >= kHugePage && rounded >= 2 * kHugePage)
        madvise(block, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
    *size = block ? rounded : 0;
    if (block && cache)
        cache->handOut(block, rounded);
    return block;
}

void noteWhite(const uint8_t *block, size_t bytes)
{
    if (Cache *cache = Cache::instance())
        cache->noteWhite(block, bytes);
}

size_t keptBlocks()
{
    Cache *cache = Cache::instance();
    return cache ? cache->kept() : 0;
}

}  // namespace qv::blockcache
