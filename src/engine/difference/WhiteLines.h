#pragma once
// Making page pictures white again as they are compared, for the next pages to be
// drawn on. Only the 64-byte lines that are not white yet are written: a line that
// is white stays clean in the cache and never goes back to memory, and on a text
// page that is nine lines in ten.
#include <cstddef>
#include <cstdint>

namespace modDifference::white {

// Every byte of [p, p + n) white (0xFF).
void whiten(std::uint8_t *p, std::size_t n);

// Over n bytes (a multiple of pixelBytes) of two runs of pixels of 4 or 3 bytes: each
// block of whole pixels on whole 64-byte lines of a (one line of four-byte pixels,
// three of three-byte ones, from the first pixel on a line boundary), and before and
// after those each pixel, with the same bytes in both is made white in both; the
// others are left as they are. True when some differ. Pixels of the same bytes are
// unchanged under every comparison, white ones too, so a count of the pixels after it
// is a count of those before.
bool whitenEqual(std::uint8_t *a, std::uint8_t *b, std::size_t n, std::size_t pixelBytes = 4);

// Counts in one pass, where whitenEqual, the comparer and whiten each read what
// differs again; both runs are white after.
// Over n bytes (a multiple of pixelBytes, 1 to 4) of two runs of pixels: how many
// differ in some byte, as the comparer counts exactly.
std::int64_t countUnequalLeavingWhite(std::uint8_t *a, std::uint8_t *b, std::size_t n, std::size_t pixelBytes);
// Over n bytes (a multiple of 3) of two runs of pixels of red, green and blue (in one
// order): how many lie at a squared distance of `threshold` or more, as the comparer
// counts them at a tolerance t with threshold (t + 1)^2.
std::int64_t countFarLeavingWhite3(std::uint8_t *a, std::uint8_t *b, std::size_t n, std::int64_t threshold);

}  // namespace modDifference::white
