#pragma once
// Page-sized pixel blocks (page pictures, their grey copies, difference masks)
// kept for a few seconds after their picture or bitmap dies, so the next one of
// about that size reuses them. Fresh memory costs a page fault and the kernel's
// zeroing per page on first touch, which on a rendered page takes longer than
// most effects and than the comparison itself. The all-pages check has a few
// pictures per render thread in flight; the cache holds about that many, so a
// check in its stride allocates nothing. Blocks come from std::aligned_alloc and
// go back with std::free.
#include <cstddef>
#include <cstdint>

namespace qv::blockcache {

// Blocks below this size are never kept: malloc reuses them itself. Above it
// (the C library's mmap threshold the render pool sets) each would be new memory.
constexpr size_t kMinBlockBytes = size_t(256) << 10;

// A kept block of bytes to twice bytes, its size in *size and how many of its
// first bytes are white (0xFF) in *white; nullptr when none fits.
uint8_t *take(size_t bytes, size_t *size, size_t *white = nullptr);

// Keeps a block of size bytes, or frees it when the cache is full or gone. A block
// takeOrAllocate handed out keeps what noteWhite said of it.
void give(uint8_t *block, size_t size);

// A block of at least bytes, aligned to align (a power of two, at least 64), from
// the cache or new; its size in *size; nullptr when no memory can be had. New
// blocks of several huge pages are asked for in huge pages. *white: how many of
// its first bytes are white (0xFF), as it was given back; 0 for new memory.
uint8_t *takeOrAllocate(size_t bytes, size_t align, size_t *size, size_t *white = nullptr);

// The first bytes of a block takeOrAllocate handed out are white (0xFF) and stay
// so until it is given back: a page picture drawn on it next needs no clear, which
// on a large page costs as much memory traffic as the drawing. Ignored for memory
// the cache did not hand out.
void noteWhite(const uint8_t *block, size_t bytes);

// The blocks kept now (for tests).
size_t keptBlocks();

}  // namespace qv::blockcache
