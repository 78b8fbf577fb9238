#include "platform/pdflib/routes/PdfSharedFontPrograms.h"
#include "platform/pdflib/routes/PdfSharedFontProgramsRouted.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace pdflib {

namespace {

// Smaller programs (a subset of a few glyphs) are left to each context: a kept one
// takes whole pages.
constexpr size_t kSmallestShared = 4096;
// Address space set aside for the kept programs, none of it memory until used, but
// all of it counted against an address-space limit (ulimit -v): 4 GB was half of an
// 8 GB one. 1 GB holds fifty of the largest CJK programs; a program that finds it full
// is left to each context, as a small one is.
constexpr size_t kRegionBytes = size_t(1) << 30;

std::atomic<const unsigned char *> gBase{nullptr};

using Digest = std::array<unsigned char, 32>;

struct DigestHash {
    size_t operator()(const Digest &d) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char *>(d.data()), d.size()));
    }
};

class Programs {
public:
    static Programs &instance()
    {
        // Never destroyed: fonts may be let go on any thread during exit.
        static Programs *programs = new Programs();
        return *programs;
    }

    // The kept copy of the bytes, with one more user; nullptr when they cannot be kept.
    // Not inlined into the font making, whose frame the library may leave by a long jump.
    [[gnu::noinline]] unsigned char *acquire(const unsigned char *data, size_t bytes) noexcept
    {
        Digest digest{};
        unsigned int length = 0;
        if (EVP_Digest(data, bytes, digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != digest.size())
            return nullptr;
        try {
            std::lock_guard<std::mutex> l(mLock);
            if (!reserve())
                return nullptr;
            const auto found = mByDigest.find(digest);
            if (found != mByDigest.end()) {
                Program &p = mByPage.at(found->second);
                ++p.users;
                ++mMade;
                return mBase + p.firstPage * mPageBytes;
            }
            const size_t pages = (bytes + mPageBytes - 1) / mPageBytes;
            size_t first = 0;
            if (!takeRun(pages, first))
                return nullptr;
            unsigned char *memory = mBase + first * mPageBytes;
            if (mprotect(memory, pages * mPageBytes, PROT_READ | PROT_WRITE) != 0) {
                giveRun(first, pages);
                return nullptr;
            }
            std::memcpy(memory, data, bytes);
            // Read-only: every context reads it, none may change it.
            mprotect(memory, pages * mPageBytes, PROT_READ);
            mByPage.emplace(first, Program{digest, first, pages, bytes, 1});
            mByDigest.emplace(digest, first);
            mBytes += bytes;
            ++mMade;
            return memory;
        } catch (...) {
            return nullptr;
        }
    }

    void release(const void *p) noexcept
    {
        std::lock_guard<std::mutex> l(mLock);
        const auto it = mByPage.find(pageOf(p));
        if (it == mByPage.end() || --it->second.users > 0)
            return;
        const Program program = it->second;
        unsigned char *memory = mBase + program.firstPage * mPageBytes;
        madvise(memory, program.pages * mPageBytes, MADV_DONTNEED);
        mprotect(memory, program.pages * mPageBytes, PROT_NONE);
        mByDigest.erase(program.digest);
        mByPage.erase(it);
        mBytes -= program.bytes;
        giveRun(program.firstPage, program.pages);
    }

    size_t bytesAt(const void *p) noexcept
    {
        std::lock_guard<std::mutex> l(mLock);
        const auto it = mByPage.find(pageOf(p));
        return it == mByPage.end() ? 0 : it->second.bytes;
    }

    SharedFontProgramCounts counts()
    {
        std::lock_guard<std::mutex> l(mLock);
        return {mByPage.size(), mBytes, mMade};
    }

private:
    struct Program {
        Digest digest;
        size_t firstPage, pages, bytes;
        int users;
    };

    size_t pageOf(const void *p) const { return size_t(static_cast<const unsigned char *>(p) - mBase) / mPageBytes; }

    bool reserve()
    {
        if (mBase)
            return true;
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
    size_t mPageBytes = 4096;
    size_t mUsedPages = 0;             // pages of the region ever handed out
    std::map<size_t, size_t> mFree;    // first page -> pages, of runs handed back
    std::unordered_map<size_t, Program> mByPage;  // by first page
    std::unordered_map<Digest, size_t, DigestHash> mByDigest;
    size_t mBytes = 0;
    uint64_t mMade = 0;
};

}  // namespace

SharedFontProgramCounts sharedFontProgramCounts() { return Programs::instance().counts(); }

namespace detail {

bool isSharedProgram(const void *p) noexcept
{
    const unsigned char *base = gBase.load(std::memory_order_acquire);
    const auto *q = static_cast<const unsigned char *>(p);
    return base && q >= base && q < base + kRegionBytes;
}

size_t sharedProgramBytes(const void *p) noexcept { return Programs::instance().bytesAt(p); }

void releaseSharedProgram(void *p) noexcept { Programs::instance().release(p); }

// A font made of a program's bytes is made over the copy kept for all contexts; the
// caller's buffer stays as it was (the caller lets it go). No object with a destructor
// is alive across the library's calls, which leave by a long jump when they fail.
fz_font *newFontOverSharedProgram(fz_context *ctx, const char *name, fz_buffer *buffer, int index, int use_glyph_bbox)
{
    unsigned char *data = nullptr;
    const size_t bytes = buffer ? fz_buffer_storage(ctx, buffer, &data) : 0;
    if (bytes < kSmallestShared || !data || isSharedProgram(data))
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    // Only a buffer that owns its bytes can take the kept copy's in their place.
    if (buffer->shared)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    unsigned char *kept = Programs::instance().acquire(data, bytes);
    if (!kept)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    // The caller's buffer itself holds the kept copy from now on (the same bytes), and
    // the font keeps that buffer as it would: the library's loader reads the buffer
    // again after it has let go of its own reference, so a font made over another
    // buffer would leave it reading freed memory. The bytes it held go; the kept copy is
    // freed with fz_free when the last of its fonts lets it go, and the allocator hands
    // kept memory back to the programs.
    fz_free(ctx, buffer->data);
    buffer->data = kept;
    buffer->cap = buffer->len = bytes;
    fz_font *font = nullptr;
    fz_var(font);
    fz_try(ctx) { font = __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return font;
}

// The library's cache counts a font at the size of its program. A font made over a
// program kept for all contexts costs the context only what else it holds: counted
// at its program's size, a few fonts would fill a context's cache, and the cache would
// let go of fonts its pages use again and again (and read them anew) to make room for
// pictures.
void storeItemWithoutSharedProgram(fz_context *ctx, pdf_obj *key, void *val, size_t itemsize)
{
    // The cache tells its kinds of object by their drop function.
    static std::atomic<fz_store_drop_fn *> fontDrop{nullptr};
    fz_store_drop_fn *drop = val ? static_cast<fz_storable *>(val)->drop : nullptr;
    if (drop && !fontDrop.load(std::memory_order_relaxed)) {
        pdf_font_desc *probe = pdf_new_font_desc(ctx);
        fontDrop.store(probe->storable.drop, std::memory_order_relaxed);
        pdf_drop_font(ctx, probe);
    }
    if (drop && drop == fontDrop.load(std::memory_order_relaxed)) {
        const pdf_font_desc *desc = static_cast<const pdf_font_desc *>(val);
        const fz_buffer *program = desc->font ? desc->font->buffer : nullptr;
        if (program && isSharedProgram(program->data) && program->len < itemsize)
            itemsize -= program->len;
    }
    __real_pdf_store_item(ctx, key, val, itemsize);
}

}  // namespace detail

}  // namespace pdflib
