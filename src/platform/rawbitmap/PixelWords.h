#pragma once
// Helpers for the per-pixel loops: an 8-bit pixel of up to four bytes is held
// as one 32-bit word, byte i of the pixel in bits 8i to 8i+7 (little-endian
// memory order), so channels are picked with shifts by a per-format constant
// and the loops over a row vectorise.
#include <cstdint>
#include <cstring>

namespace qv {

// A 32-bit word at any byte address: rows may start anywhere (odd row bytes,
// borrowed memory). The packed member tells the compiler, and the sanitizer,
// that the access is unaligned; the vectoriser still turns it into plain loads.
struct __attribute__((packed, may_alias)) u32_unaligned {
    uint32_t v;
    operator uint32_t() const { return v; }
    u32_unaligned &operator=(uint32_t x)
    {
        v = x;
        return *this;
    }
};
static_assert(sizeof(u32_unaligned) == 4 && alignof(u32_unaligned) == 1);

// The same for the 16-bit pixels of grey with alpha.
struct __attribute__((packed, may_alias)) u16_unaligned {
    uint16_t v;
    operator uint32_t() const { return v; }
    u16_unaligned &operator=(uint16_t x)
    {
        v = x;
        return *this;
    }
};
static_assert(sizeof(u16_unaligned) == 2 && alignof(u16_unaligned) == 1);

inline const u32_unaligned *asWords(const uint8_t *p) { return reinterpret_cast<const u32_unaligned *>(p); }
inline u32_unaligned *asWords(uint8_t *p) { return reinterpret_cast<u32_unaligned *>(p); }
inline const u16_unaligned *asHalfWords(const uint8_t *p) { return reinterpret_cast<const u16_unaligned *>(p); }
inline u16_unaligned *asHalfWords(uint8_t *p) { return reinterpret_cast<u16_unaligned *>(p); }

// The pixels of one row as words. For four-byte pixels the row itself is used;
// otherwise the words are built in scratch (n entries).
inline const u32_unaligned *rowWords(const uint8_t *row, int64_t n, int pixelBytes, uint32_t *scratch)
{
    switch (pixelBytes) {
    case 4:
        return asWords(row);
    case 3:
        for (int64_t x = 0; x < n; ++x)
            scratch[x] = uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
        return reinterpret_cast<const u32_unaligned *>(scratch);
    case 2:
        for (int64_t x = 0; x < n; ++x)
            scratch[x] = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
        return reinterpret_cast<const u32_unaligned *>(scratch);
    default:
        for (int64_t x = 0; x < n; ++x)
            scratch[x] = row[x];
        return reinterpret_cast<const u32_unaligned *>(scratch);
    }
}

// Writes words back as pixels of pixelBytes (1 to 4) bytes.
inline void storeWords(const uint32_t *words, int64_t n, int pixelBytes, uint8_t *row)
{
    switch (pixelBytes) {
    case 4:
        std::memcpy(row, words, size_t(n) * 4);
        break;
    case 3:
        for (int64_t x = 0; x < n; ++x) {
            row[3 * x] = uint8_t(words[x]);
            row[3 * x + 1] = uint8_t(words[x] >> 8);
            row[3 * x + 2] = uint8_t(words[x] >> 16);
        }
        break;
    case 2:
        for (int64_t x = 0; x < n; ++x) {
            row[2 * x] = uint8_t(words[x]);
            row[2 * x + 1] = uint8_t(words[x] >> 8);
        }
        break;
    default:
        for (int64_t x = 0; x < n; ++x)
            row[x] = uint8_t(words[x]);
        break;
    }
}

// Exact rounding of v / 255 for v in 0 .. 65535 (products of two channel values,
// or of an opacity of 0 to 256 and a channel), without a division.
inline uint32_t div255(uint32_t v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// CMYK to red, green and blue as the comparer defines it, in single precision:
// value = trunc((1 - (C / 255 x (1 - k) + k)) x 255) with k = K / 255.
inline uint8_t cmykChannelToRgb(uint8_t c, uint8_t kByte)
{
    const float k = float(kByte) / 255.0f;
    const float v = (1.0f - (float(c) / 255.0f * (1.0f - k) + k)) * 255.0f;
    const int t = int(v);
    return uint8_t(t < 0 ? 0 : (t > 255 ? 255 : t));
}

}  // namespace qv
