#include "platform/rawbitmap/BlockCache.h"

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

    uint8_t *take(size_t bytes, size_t *size)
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
                mBytes -= mBlocks[best].size;
                mBlocks.erase(mBlocks.begin() + std::ptrdiff_t(best));
            }
        }
        for (uint8_t *b : stale)
            std::free(b);
        return found;
    }

    void give(uint8_t *block, size_t size)
    {
        std::vector<uint8_t *> stale;
        stale.reserve(kMaxBlocks);  // nothing allocates under the lock
        bool kept = false;
        {
            std::lock_guard<std::mutex> lock(mLock);
            dropStale(stale);
            // The oldest make room for the newest.
            while (!mBlocks.empty() && (mBytes + size > kMaxBytes || mBlocks.size() >= kMaxBlocks)) {
                stale.push_back(mBlocks.front().block);
                mBytes -= mBlocks.front().size;
                mBlocks.erase(mBlocks.begin());
            }
            if (size <= kMaxBytes) {
                mBlocks.push_back({block, size, Clock::now()});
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
        Clock::time_point since;
    };

    Cache() { mBlocks.reserve(kMaxBlocks); }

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
    size_t mBytes = 0;
};

}  // namespace

uint8_t *take(size_t bytes, size_t *size)
{
    Cache *cache = bytes >= kMinBlockBytes ? Cache::instance() : nullptr;
    return cache ? cache->take(bytes, size) : nullptr;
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

uint8_t *takeOrAllocate(size_t bytes, size_t align, size_t *size)
{
    const size_t rounded = (bytes + align - 1) & ~(align - 1);
    if (uint8_t *kept = take(rounded, size))
        return kept;
    auto *block = static_cast<uint8_t *>(std::aligned_alloc(align, rounded));
#ifdef MADV_HUGEPAGE
    if (block && align >= kHugePage && rounded >= 2 * kHugePage)
        madvise(block, rounded, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
#endif
    *size = block ? rounded : 0;
    return block;
}

size_t keptBlocks()
{
    Cache *cache = Cache::instance();
    return cache ? cache->kept() : 0;
}

}  // namespace qv::blockcache
