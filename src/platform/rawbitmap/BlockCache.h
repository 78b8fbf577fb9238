#pragma once
// Page-sized pixel blocks kept for a few seconds after their bitmap dies, so
// the next bitmap of about that size reuses them. Fresh memory costs a page
// fault and the kernel's zeroing per page on first touch, which on a rendered
// page takes longer than most effects themselves. Blocks come from
// std::aligned_alloc and go back with std::free.
#include <cstddef>
#include <cstdint>

namespace qv::blockcache {

// Blocks below this size are never kept: malloc reuses them well enough.
constexpr size_t kMinBlockBytes = size_t(4) << 20;

// A kept block of bytes to twice bytes, its size in *size; nullptr when none fits.
uint8_t *take(size_t bytes, size_t *size);

// Keeps a block of size bytes, or frees it when the cache is full or gone.
void give(uint8_t *block, size_t size);

}  // namespace qv::blockcache
