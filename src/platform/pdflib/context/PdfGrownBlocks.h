#pragma once
// Blocks the library grows past a few megabytes, kept in mappings of their own.
//
// The library grows its long arrays a few items at a time (a text's glyphs 36 at a
// time). The program's heap moves a large block it cannot widen where it lies: for a
// moment the old block and its copy are both in memory, and the old one's pages stay
// with the heap until they decay. A text of 8,000,000 glyphs (128 MB) then held
// about twice its size. A mapping of its own grows in place or moves by its page
// tables (mremap), copies nothing and is handed back whole when freed.

#include <cstddef>

namespace pdflib::detail::grown {

// Reallocations to this size and more are given a mapping.
constexpr std::size_t kMappedFromBytes = std::size_t(8) << 20;

// Whether p (any block of the library's, or null) lies in one of these mappings. Not
// const: the compiler takes a const pointer to a fresh block for a read of its bytes.
bool isMapped(void *p) noexcept;

// The bytes a mapped block may hold.
std::size_t bytesOf(void *p) noexcept;

// A mapped block of `size` bytes holding the first bytes of `old` (a heap block of
// `oldBytes` usable bytes, which is freed, or a mapped block); null when no mapping
// could be had, `old` then as it was.
void *resize(void *old, std::size_t oldBytes, std::size_t size) noexcept;

// A mapped block handed back.
void release(void *p) noexcept;

}  // namespace pdflib::detail::grown
