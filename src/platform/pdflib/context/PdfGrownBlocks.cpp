#include "platform/pdflib/context/PdfGrownBlocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pdflib::detail::grown {

namespace {

// A mapping opens with this header; the block follows it, at a fixed place in the
// mapping's first page. A heap block at that place in its page is told apart by the
// header's check, which holds the mapping's own address.
struct Header {
    std::uint64_t check;
    std::uint64_t mappedBytes;  // the whole mapping's
};
constexpr std::size_t kHeaderBytes = 64;  // keeps the block aligned for any item
constexpr std::uint64_t kCheck = 0x6d61707065642b51ull;

std::size_t pageBytes()
{
    static const std::size_t bytes = std::size_t(sysconf(_SC_PAGESIZE));
    return bytes;
}

std::size_t mappingFor(std::size_t size)
{
    const std::size_t page = pageBytes();
    return (size + kHeaderBytes + page - 1) / page * page;
}

Header *headerAt(void *base) { return static_cast<Header *>(base); }

void *blockIn(void *base, std::size_t mapped)
{
    Header *h = headerAt(base);
    h->check = kCheck ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(base));
    h->mappedBytes = mapped;
    return static_cast<unsigned char *>(base) + kHeaderBytes;
}

void *baseOf(const void *p)
{
    return const_cast<unsigned char *>(static_cast<const unsigned char *>(p) - kHeaderBytes);
}

}  // namespace

// The header's place may be the end of a neighbouring heap block: read, never
// written, and within p's own page, so always mapped.
__attribute__((no_sanitize("address", "thread"))) bool isMapped(void *p) noexcept
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (p == nullptr || (at & (pageBytes() - 1)) != kHeaderBytes)
        return false;
    std::uint64_t check;
    std::memcpy(&check, baseOf(p), sizeof check);
    return check == (kCheck ^ std::uint64_t(at - kHeaderBytes));
}

std::size_t bytesOf(void *p) noexcept { return headerAt(baseOf(p))->mappedBytes - kHeaderBytes; }

void *resize(void *old, std::size_t oldBytes, std::size_t size) noexcept
{
    if (size > std::numeric_limits<std::size_t>::max() - kHeaderBytes - pageBytes())
        return nullptr;  // its mapping's length would wrap round to a few pages
    const std::size_t mapped = mappingFor(size);
    if (old != nullptr && isMapped(old)) {
        void *base = baseOf(old);
        void *moved = mremap(base, headerAt(base)->mappedBytes, mapped, MREMAP_MAYMOVE);
        return moved == MAP_FAILED ? nullptr : blockIn(moved, mapped);
    }
    void *base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    void *p = blockIn(base, mapped);
    if (old != nullptr) {
        std::memcpy(p, old, std::min(oldBytes, size));
        std::free(old);
    }
    return p;
}

void release(void *p) noexcept
{
    void *base = baseOf(p);
    munmap(base, headerAt(base)->mappedBytes);
}

}  // namespace pdflib::detail::grown
