#include "pdf/rendering/PagePictureMemory.h"

#include "foundation/modDebug.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/rawbitmap/BlockCache.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>

namespace modPagePictureMemory {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// The pictures of the all-pages check's pairs in flight, as its look-ahead sizes them.
constexpr size_t kDefaultBudget = size_t(384) << 20;

struct Block {
    uint8_t *memory = nullptr;
    size_t bytes = 0;     // the block's own size
    size_t counted = 0;   // what it counts against the budget
};

class Budget {
public:
    static Budget &instance()
    {
        // Never destroyed: pictures may die on any thread during exit.
        static Budget *budget = new Budget();
        return *budget;
    }

    enum class Entry { InTime, Late, Refused };

    // Counts the bytes in, after waiting for room: Late when the wait ran out (they are
    // counted all the same), Refused (nothing counted) when they do not fit the
    // ceiling, at once or after a second wait.
    Entry enter(size_t bytes, size_t ceiling)
    {
        std::unique_lock<std::mutex> l(mLock);
        if (bytes > ceiling)
            return Entry::Refused;
        auto underCeiling = [&] { return mLive + bytes <= ceiling; };
        auto fits = [&] { return (mLive == 0 || mLive + bytes <= mBudget) && underCeiling(); };
        bool inTime = true;
        if (!fits()) {
            ++mWaiting;
            inTime = mReturned.wait_for(l, mLongestWait, fits);
            if (!inTime && !underCeiling() && !mReturned.wait_for(l, mLongestWait, underCeiling)) {
                --mWaiting;
                return Entry::Refused;
            }
            --mWaiting;
        }
        mLive += bytes;
        return inTime ? Entry::InTime : Entry::Late;
    }

    void leave(size_t bytes)
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            mLive -= bytes;
        }
        mReturned.notify_all();
    }

    void set(size_t bytes, std::chrono::milliseconds wait)
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            mBudget = bytes;
            mLongestWait = wait;
        }
        mReturned.notify_all();
    }

    size_t budget()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mBudget;
    }
    size_t live()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mLive;
    }
    size_t waiting()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mWaiting;
    }

private:
    std::mutex mLock;
    std::condition_variable mReturned;
    size_t mBudget = kDefaultBudget;
    std::chrono::milliseconds mLongestWait{2000};
    size_t mLive = 0;
    size_t mWaiting = 0;
};

void release(void *info)
{
    const Block *b = static_cast<Block *>(info);
    qv::blockcache::give(b->memory, b->bytes);
    Budget::instance().leave(b->counted);
    delete b;
}

std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

size_t ceilingBytes() { return size_t(std::max<int64_t>(pdflib::processMemoryBudget(), 0)); }

}  // namespace

std::string pairOutOfBudget(int64_t width, int64_t height, int pictures)
{
    const double bytes = double(std::max<int64_t>(width, 0)) * double(std::max<int64_t>(height, 0)) * 4.0;
    const size_t ceiling = ceilingBytes();
    if (bytes * double(std::max(pictures, 1)) <= double(ceiling))
        return {};
    return "the page's picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels takes " +
           megabytes(uint64_t(bytes)) + "; with the other pictures of its pair that is more than the memory budget of " +
           megabytes(ceiling) + ": a lower resolution draws it";
}

QImage newPicture(int64_t width, int64_t height, bool *white, std::string *why)
{
    if (white)
        *white = false;
    if (width <= 0 || height <= 0 || width > (int64_t(1) << 24) || height > (int64_t(1) << 24))
        return QImage();
    const int64_t rowBytes = width * 4;
    const size_t bytes = size_t(rowBytes) * size_t(height);
    Budget &budget = Budget::instance();
    const size_t ceiling = ceilingBytes();
    switch (budget.enter(bytes, ceiling)) {
    case Budget::Entry::InTime:
        break;
    case Budget::Entry::Late:
        modDebug::debug(QStringLiteral("modPagePictureMemory.newPicture - no picture came back in time: "
                                       "%1 MiB of pictures alive, the budget is %2 MiB")
                            .arg(qulonglong(budget.live() >> 20))
                            .arg(qulonglong(budget.budget() >> 20)));
        break;
    case Budget::Entry::Refused:
        if (why)
            *why = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels (" +
                   megabytes(bytes) + ") does not fit the memory budget of " + megabytes(ceiling) + " beside the " +
                   megabytes(budget.live()) + " of pictures alive";
        return QImage();
    }
    // Pictures share one cache with the comparer's bitmaps: a page picture that
    // dies leaves memory for the next page's picture, grey copy or mask.
    const size_t align = bytes >= 2 * kHugePage ? kHugePage : 64;
    Block block;
    block.counted = bytes;
    size_t whiteBytes = 0;
    block.memory = qv::blockcache::takeOrAllocate(bytes, align, &block.bytes, &whiteBytes);
    if (!block.memory) {
        budget.leave(bytes);
        return QImage();
    }
    Block *owned = new (std::nothrow) Block(block);
    if (!owned) {
        qv::blockcache::give(block.memory, block.bytes);  // given back, not freed: the cache counts it as out
        budget.leave(bytes);
        return QImage();
    }
    // The picture owns the block from here on, whichever thread lets it go last.
    QImage picture(block.memory, int(width), int(height), qsizetype(rowBytes), QImage::Format_RGB32, release,
                   owned);
    if (picture.isNull())
        release(owned);
    else if (white)
        *white = whiteBytes >= bytes;
    return picture;
}

void setBudget(size_t bytes, std::chrono::milliseconds longestWait) { Budget::instance().set(bytes, longestWait); }

size_t budgetBytes() { return Budget::instance().budget(); }

size_t liveBytes() { return Budget::instance().live(); }

size_t waitingPictures() { return Budget::instance().waiting(); }

size_t keptBlocks() { return qv::blockcache::keptBlocks(); }

}  // namespace modPagePictureMemory
