/*
 * Keeps one read-only copy of a byte string for as long as it has users, in runs of pages cut from
 * a single block of address space reserved on the first share. A key leads to a run's first page
 * and that page to its record, so a caller can come in by key (take, share) or by pointer (release
 * and the lookups). Each successful take or share adds a user that one release must give back; the
 * last one frees the pages for reuse. One mutex guards the maps and counts, while two atomics let
 * the range check and the picture total be read without it.
 */
#include "platform/pdflib/routes/PdfSharedBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

namespace pdflib::detail {

namespace {

// Address space set aside for the kept bytes, none of it memory until used, but all
// of it counted against an address-space limit (ulimit -v): 4 GB was half of an 8 GB
// one. 1 GB holds fifty of the largest CJK programs.
constexpr size_t kRegionBytes = size_t(1) << 30;
// Pictures take at most half of it, so that fonts always find room.
constexpr size_t kMostPictureBytes = kRegionBytes / 2;

// The region's start, null until reserve() succeeds and fixed from then on, so isSharedBytes can
// test a pointer without the lock.
std::atomic<const unsigned char *> gBase{nullptr};
// The pictures' bytes kept now, for the process budget, which reads them at every step
// of every page's count.
std::atomic<int64_t> gPictureBytes{0};

// Public methods take mLock themselves; the private ones expect it held and must not lock again,
// since the mutex is not recursive.
class Region {
public:
    static Region &instance()
    {
        // Never destroyed: buffers may be let go on any thread during exit.
        static Region *region = new Region();
        return *region;
    }

    unsigned char *take(const std::string &key, size_t *bytes, std::string *note) noexcept
    {
        try {
            std::lock_guard<std::mutex> l(mLock);
            const auto found = mByKey.find(key);
            if (found == mByKey.end())
                return nullptr;
            Record &r = mByPage.at(found->second);
            if (note)
                *note = r.note;
            *bytes = r.bytes;
            // Counted only after the note is copied: if that copy throws, the caller gets nullptr
            // and no user is left behind that nobody would release.
            ++r.users;
            return mBase + r.firstPage * mPageBytes;
        } catch (...) {
            return nullptr;
        }
    }

    // Not inlined into the library's callers, whose frames it may leave by a long jump.
    [[gnu::noinline]] unsigned char *share(SharedKind kind, const std::string &key, const unsigned char *data,
                                           size_t bytes, const std::string &note) noexcept
    {
        try {
            std::lock_guard<std::mutex> l(mLock);
            if (!reserve())
                return nullptr;
            // Another thread may have kept the same key since the caller last looked. The copy
            // already kept then wins, and `data`, `bytes` and `note` are ignored.
            if (const auto found = mByKey.find(key); found != mByKey.end()) {
                Record &r = mByPage.at(found->second);
                ++r.users;
                return mBase + r.firstPage * mPageBytes;
            }
            // Rounded up to whole pages, since protection works by the page: with 4096-byte pages,
            // 10000 bytes take 3.
            const size_t pages = (bytes + mPageBytes - 1) / mPageBytes;
            if (kind == SharedKind::Picture && counted(kind).bytes + pages * mPageBytes > kMostPictureBytes)
                return nullptr;
            size_t first = 0;
            if (!takeRun(pages, first))
                return nullptr;
            unsigned char *memory = mBase + first * mPageBytes;
            if (mprotect(memory, pages * mPageBytes, PROT_READ | PROT_WRITE) != 0) {
                // The run goes back, or its pages would stay lost to later shares.
                giveRun(first, pages);
                return nullptr;
            }
            std::memcpy(memory, data, bytes);
            // Read-only: every context reads it, none may change it.
            mprotect(memory, pages * mPageBytes, PROT_READ);
            mByKey.emplace(key, first);
            mByPage.emplace(first, Record{key, note, kind, first, pages, bytes, 1});
            SharedBytesCounts &c = counted(kind);
            ++c.records;
            c.bytes += bytes;
            if (kind == SharedKind::Picture)
                gPictureBytes.fetch_add(int64_t(bytes), std::memory_order_relaxed);
            return memory;
        } catch (...) {
            return nullptr;
        }
    }

    void release(const void *p) noexcept
    {
        std::lock_guard<std::mutex> l(mLock);
        const auto it = mByPage.find(pageOf(p));
        // A pointer with no record is ignored. The count drops inside the condition, so only the
        // last user gets past it.
        if (it == mByPage.end() || --it->second.users > 0)
            return;
        const Record &r = it->second;
        unsigned char *memory = mBase + r.firstPage * mPageBytes;
        // The physical memory goes back to the system but the address range stays reserved. With
        // no access allowed, a late read through an old pointer faults until the run is handed out
        // again.
        madvise(memory, r.pages * mPageBytes, MADV_DONTNEED);
        mprotect(memory, r.pages * mPageBytes, PROT_NONE);
        SharedBytesCounts &c = counted(r.kind);
        --c.records;
        c.bytes -= r.bytes;
        if (r.kind == SharedKind::Picture)
            gPictureBytes.fetch_sub(int64_t(r.bytes), std::memory_order_relaxed);
        // Copied out because erasing the record ends `r`; for the same reason the key's entry goes
        // first, while r.key still exists.
        const size_t first = r.firstPage, pages = r.pages;
        mByKey.erase(r.key);
        mByPage.erase(it);
        giveRun(first, pages);
    }

    bool keyOfWhole(const void *p, size_t bytes, std::string *key) noexcept
    {
        try {
            std::lock_guard<std::mutex> l(mLock);
            const auto it = mByPage.find(pageOf(p));
            // Only the exact start and full length match, so a part of a kept record is never
            // reported under the key of the whole.
            if (it == mByPage.end() || p != mBase + it->second.firstPage * mPageBytes || it->second.bytes != bytes)
                return false;
            *key = it->second.key;
            return true;
        } catch (...) {
            return false;
        }
    }

    size_t bytesAt(const void *p) noexcept
    {
        std::lock_guard<std::mutex> l(mLock);
        const auto it = mByPage.find(pageOf(p));
        return it == mByPage.end() ? 0 : it->second.bytes;
    }

    SharedBytesCounts counts(SharedKind kind)
    {
        std::lock_guard<std::mutex> l(mLock);
        return counted(kind);
    }

private:
    struct Record {
        // The key is held here as well so that release, which starts from a pointer, can remove
        // the mByKey entry.
        std::string key, note;
        SharedKind kind;
        size_t firstPage, pages, bytes;
        int users;
    };

    SharedBytesCounts &counted(SharedKind kind) { return mCounts[kind == SharedKind::Picture ? 1 : 0]; }

    // Gives the page p lies in: with 4096-byte pages, base + 8200 is page 2. mByPage knows only
    // first pages, so a pointer into a later page of a record finds nothing.
    size_t pageOf(const void *p) const { return size_t(static_cast<const unsigned char *>(p) - mBase) / mPageBytes; }

    bool reserve()
    {
        if (mBase)
            return true;
        // One attempt only: after a failure every later share returns nullptr at once.
        if (mTriedReserving)
            return false;
        mTriedReserving = true;
        const long page = sysconf(_SC_PAGESIZE);
        if (page <= 0)
            return false;
        void *region = mmap(nullptr, kRegionBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED)
            return false;
        mPageBytes = size_t(page);
        mBase = static_cast<unsigned char *>(region);
        // Published with release order, paired with the acquire load in isSharedBytes.
        gBase.store(mBase, std::memory_order_release);
        return true;
    }

    // The first of `pages` free pages in a row: the lowest run that holds them, else
    // from the untouched end of the region.
    bool takeRun(size_t pages, size_t &first)
    {
        for (auto it = mFree.begin(); it != mFree.end(); ++it) {
            if (it->second < pages)
                continue;
            // Takes the front of the run and keeps the rest free: 3 pages out of a run of 5 at
            // page 10 give first = 10 and leave 2 at page 13.
            first = it->first;
            const size_t rest = it->second - pages;
            mFree.erase(it);
            if (rest > 0)
                mFree.emplace(first + pages, rest);
            return true;
        }
        if (mUsedPages + pages > kRegionBytes / mPageBytes)
            return false;
        first = mUsedPages;
        mUsedPages += pages;
        return true;
    }

    // Joins the run with free neighbours on both sides, so no two free runs ever touch. With 2
    // pages free at 4 and 3 at 9, giving back 3 at 6 leaves one run of 8 at 4. mUsedPages does not
    // shrink, even when the run is the last one.
    void giveRun(size_t first, size_t pages)
    {
        auto next = mFree.lower_bound(first);
        if (next != mFree.end() && next->first == first + pages) {
            pages += next->second;
            next = mFree.erase(next);
        }
        if (next != mFree.begin()) {
            auto before = std::prev(next);
            if (before->first + before->second == first) {
                before->second += pages;
                return;
            }
        }
        mFree.emplace(first, pages);
    }

    std::mutex mLock;
    unsigned char *mBase = nullptr;
    bool mTriedReserving = false;
    // Nonzero before the real page size is known, because pageOf divides by it.
    size_t mPageBytes = 4096;
    size_t mUsedPages = 0;             // pages of the region ever handed out
    std::map<size_t, size_t> mFree;    // first page -> pages, of runs handed back
    std::unordered_map<size_t, Record> mByPage;  // by first page
    std::unordered_map<std::string, size_t> mByKey;
    std::array<SharedBytesCounts, 2> mCounts{};
};

}  // namespace

SharedBytesCounts sharedBytesCounts(SharedKind kind) { return Region::instance().counts(kind); }

// Follows the Picture count's bytes, changed by share and release alongside it, so reading it
// never waits for a copy made under the lock.
int64_t sharedPictureBytes() noexcept { return gPictureBytes.load(std::memory_order_relaxed); }

unsigned char *takeSharedBytes(const std::string &key, size_t *bytes, std::string *note) noexcept
{
    return Region::instance().take(key, bytes, note);
}

unsigned char *shareBytes(SharedKind kind, const std::string &key, const unsigned char *data, size_t bytes,
                          const std::string &note) noexcept
{
    return Region::instance().share(kind, key, data, bytes, note);
}

bool isSharedBytes(const void *p) noexcept
{
    const unsigned char *base = gBase.load(std::memory_order_acquire);
    const auto *q = static_cast<const unsigned char *>(p);
    return base && q >= base && q < base + kRegionBytes;
}

size_t sharedBytesAt(const void *p) noexcept { return Region::instance().bytesAt(p); }

bool sharedBytesKey(const void *p, size_t bytes, std::string *key) noexcept
{
    // The range check comes first, so foreign memory costs no lock and pageOf sees only addresses
    // inside the region.
    return isSharedBytes(p) && Region::instance().keyOfWhole(p, bytes, key);
}

void releaseSharedBytes(void *p) noexcept { Region::instance().release(p); }

}  // namespace pdflib::detail
