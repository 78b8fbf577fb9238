#include "pdf/rendering/PagePictureMemory.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace modPagePictureMemory {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kMaxKeptBlocks = 8;
constexpr size_t kMaxKeptBytes = size_t(256) << 20;

// Set when the keeper has died at exit; trivially destructible, so still readable then.
std::atomic<bool> gKeeperGone{false};

struct Block {
    void *memory = nullptr;
    size_t bytes = 0;
};

class Keeper {
public:
    Keeper() = default;
    ~Keeper()
    {
        gKeeperGone = true;
        std::lock_guard<std::mutex> l(mLock);
        for (const Block &b : mKept)
            std::free(b.memory);
        mKept.clear();
    }

    // A kept block of at least `bytes` and not much more, or none.
    Block take(size_t bytes)
    {
        std::lock_guard<std::mutex> l(mLock);
        for (size_t i = 0; i < mKept.size(); ++i) {
            const Block b = mKept[i];
            if (b.bytes >= bytes && b.bytes - bytes <= bytes / 4) {
                mKept.erase(mKept.begin() + std::ptrdiff_t(i));
                mKeptBytes -= b.bytes;
                return b;
            }
        }
        return {};
    }

    void give(const Block &b)
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            if (mKeptBytes + b.bytes <= kMaxKeptBytes) {
                if (mKept.size() >= kMaxKeptBlocks) {
                    std::free(mKept.front().memory);  // the oldest goes
                    mKeptBytes -= mKept.front().bytes;
                    mKept.erase(mKept.begin());
                }
                mKept.push_back(b);
                mKeptBytes += b.bytes;
                return;
            }
        }
        std::free(b.memory);
    }

    size_t kept()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mKept.size();
    }

private:
    std::mutex mLock;
    std::vector<Block> mKept;
    size_t mKeptBytes = 0;
};

Keeper &keeper()
{
    static Keeper k;
    return k;
}

void release(void *info)
{
    Block *b = static_cast<Block *>(info);
    if (!gKeeperGone)
        keeper().give(*b);
    else
        std::free(b->memory);
    delete b;
}

Block allocate(size_t bytes)
{
    if (!gKeeperGone) {
        Block kept = keeper().take(bytes);
        if (kept.memory)
            return kept;
    }
    const bool huge = bytes >= 2 * kHugePage;
    const size_t align = huge ? kHugePage : 64;
    const size_t rounded = (bytes + align - 1) & ~(align - 1);
    void *memory = std::aligned_alloc(align, rounded);
#ifdef MADV_HUGEPAGE
    if (memory && huge)
        madvise(memory, rounded, MADV_HUGEPAGE);  // a hint; without huge pages nothing changes
#endif
    return {memory, memory ? rounded : 0};
}

}  // namespace

QImage newPicture(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > (int64_t(1) << 24) || height > (int64_t(1) << 24))
        return QImage();
    const int64_t rowBytes = width * 4;
    const size_t bytes = size_t(rowBytes) * size_t(height);
    Block block = allocate(bytes);
    if (!block.memory)
        return QImage();
    Block *owned = new (std::nothrow) Block(block);
    if (!owned) {
        std::free(block.memory);
        return QImage();
    }
    // The picture owns the block from here on, whichever thread lets it go last.
    QImage picture(static_cast<uchar *>(block.memory), int(width), int(height), qsizetype(rowBytes),
                   QImage::Format_RGB32, release, owned);
    if (picture.isNull())
        release(owned);
    return picture;
}

size_t keptBlocks() { return keeper().kept(); }

}  // namespace modPagePictureMemory
