#include "platform/pdflib/writing/PdfPictureFlate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace pdflib::detail {

namespace {

constexpr int kLitLen = 286, kDist = 30, kCodeLen = 19;
constexpr size_t kMaxMatch = 258;
constexpr int kHashBits = 15;
constexpr uint32_t kMatchFlag = 0x80000000u;
// Short blocks follow the picture from margin to photograph to text with codes of
// their own: 4,096 symbols a block measured smallest on report pages.
constexpr size_t kBlockSymbols = 4096;
// The match found at the pixel before or the row above is taken as it is once it is
// this long; shorter ones are weighed against an earlier occurrence.
constexpr size_t kGoodEnough = 16;

constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23,  27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLenOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolTables {
    uint8_t lenSymbol[kMaxMatch + 1] = {};
    uint8_t distSymbol[512] = {};
    SymbolTables()
    {
        for (int c = 0; c < 28; ++c)
            for (int e = 0; e < (1 << kLenExtra[c]); ++e)
                lenSymbol[kLenBase[c] + e] = uint8_t(c);
        lenSymbol[258] = 28;  // 258 has a symbol of its own
        for (int c = 0; c < 30; ++c)
            for (int e = 0; e < (1 << kDistExtra[c]); ++e) {
                const unsigned d = kDistBase[c] + unsigned(e) - 1;
                distSymbol[d < 256 ? d : 256 + (d >> 7)] = uint8_t(c);
            }
    }
    int dist(unsigned d) const
    {
        --d;
        return d < 256 ? distSymbol[d] : distSymbol[256 + (d >> 7)];
    }
};
const SymbolTables kSymbols;

// Bits as deflate writes them: the first one the lowest of the first byte.
class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char> &out) : mOut(out) {}
    void put(uint32_t bits, int n)
    {
        mBuf |= uint64_t(bits) << mCount;
        mCount += n;
        if (mCount >= 32) {
            room(4);
            for (int k = 0; k < 4; ++k)
                mOut[mAt++] = static_cast<unsigned char>(mBuf >> (8 * k));
            mBuf >>= 32;
            mCount -= 32;
        }
    }
    void alignToByte()
    {
        while (mCount > 0) {
            room(1);
            mOut[mAt++] = static_cast<unsigned char>(mBuf);
            mBuf >>= 8;
            mCount -= 8;
        }
        mBuf = 0;
        mCount = 0;
    }
    void byte(unsigned char b)
    {
        room(1);
        mOut[mAt++] = b;
    }
    void finish() { mOut.resize(mAt); }

private:
    void room(size_t n)
    {
        if (mOut.size() - mAt < n)
            mOut.resize(std::max<size_t>(mOut.size() * 2, mAt + n + 64));
    }
    std::vector<unsigned char> &mOut;
    size_t mAt = 0;
    uint64_t mBuf = 0;
    int mCount = 0;
};

// Code lengths of at most maxBits for the symbols that occur, zero for the others: a
// Huffman code whose levels past maxBits are folded up, the code kept complete.
void codeLengths(const uint32_t *freq, int n, int maxBits, uint8_t *lens)
{
    std::fill(lens, lens + n, uint8_t(0));
    int syms[kLitLen];
    size_t m = 0;
    for (int s = 0; s < n; ++s)
        if (freq[s])
            syms[m++] = s;
    if (m == 0)
        return;
    if (m == 1) {
        lens[syms[0]] = 1;
        return;
    }
    std::stable_sort(syms, syms + m, [&](int a, int b) { return freq[a] < freq[b]; });
    // Two queues: the leaves by weight, then the joined nodes in the order they are made.
    uint64_t weight[2 * kLitLen];
    int parent[2 * kLitLen];
    for (size_t i = 0; i < m; ++i)
        weight[i] = freq[syms[i]];
    size_t leaf = 0, node = m, made = m;
    auto take = [&]() -> size_t {
        if (leaf < m && (node >= made || weight[leaf] <= weight[node]))
            return leaf++;
        return node++;
    };
    while (made < 2 * m - 1) {
        const size_t a = take(), b = take();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = int(made);
        ++made;
    }
    int depth[2 * kLitLen];
    depth[2 * m - 2] = 0;
    int count[2 * kLitLen + 1] = {};
    int deepest = 0;
    for (size_t i = 2 * m - 2; i-- > 0;) {
        depth[i] = depth[parent[i]] + 1;
        if (i < m) {
            ++count[depth[i]];
            deepest = std::max(deepest, depth[i]);
        }
    }
    // Two leaves at the deepest level move up: one takes their parent's place, the
    // other joins a shallower leaf that goes one level down.
    for (int i = deepest; i > maxBits; --i)
        while (count[i] > 0) {
            int j = i - 2;
            while (count[j] == 0)
                --j;
            count[i] -= 2;
            count[i - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    // The rarest symbols take the longest codes.
    size_t k = 0;
    for (int len = std::min(deepest, maxBits); len >= 1; --len)
        for (int c = 0; c < count[len]; ++c)
            lens[syms[k++]] = uint8_t(len);
}

// Canonical codes of the lengths, bit-reversed as deflate writes them.
void codesOf(const uint8_t *lens, int n, uint16_t *codes)
{
    int count[16] = {};
    for (int s = 0; s < n; ++s)
        ++count[lens[s]];
    count[0] = 0;
    int next[16] = {};
    int code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lens[s];
        if (!len)
            continue;
        unsigned c = unsigned(next[len]++), r = 0;
        for (int b = 0; b < len; ++b, c >>= 1)
            r = (r << 1) | (c & 1);
        codes[s] = uint16_t(r);
    }
}

// Symbols gathered into blocks, each written with Huffman codes of its own.
class BlockWriter {
public:
    explicit BlockWriter(BitWriter &out) : mOut(out)
    {
        mSymbols.reserve(kBlockSymbols);
        clear();
    }
    void literal(unsigned char b)
    {
        mSymbols.push_back(b);
        ++mLitFreq[b];
        if (mSymbols.size() >= kBlockSymbols)
            flush();
    }
    void match(size_t len, size_t dist)
    {
        mSymbols.push_back(kMatchFlag | uint32_t(len - 3) << 16 | uint32_t(dist - 1));
        ++mLitFreq[257 + kSymbols.lenSymbol[len]];
        ++mDistFreq[kSymbols.dist(unsigned(dist))];
        if (mSymbols.size() >= kBlockSymbols)
            flush();
    }
    // Writes the block gathered, never the last of the stream.
    void flush()
    {
        if (mSymbols.empty())
            return;
        mLitFreq[256] = 1;
        uint8_t litLens[kLitLen], distLens[kDist];
        codeLengths(mLitFreq, kLitLen, 15, litLens);
        codeLengths(mDistFreq, kDist, 15, distLens);
        if (std::all_of(distLens, distLens + kDist, [](uint8_t l) { return l == 0; }))
            distLens[0] = 1;  // a block of literals still names one distance code
        int hlit = kLitLen, hdist = kDist;
        while (hlit > 257 && !litLens[hlit - 1])
            --hlit;
        while (hdist > 1 && !distLens[hdist - 1])
            --hdist;
        uint16_t litCodes[kLitLen] = {}, distCodes[kDist] = {};
        codesOf(litLens, kLitLen, litCodes);
        codesOf(distLens, kDist, distCodes);

        // The code lengths, run-length coded: 16 repeats the last, 17 and 18 are zeros.
        uint8_t all[kLitLen + kDist];
        std::memcpy(all, litLens, size_t(hlit));
        std::memcpy(all + hlit, distLens, size_t(hdist));
        const int total = hlit + hdist;
        uint8_t rleSym[kLitLen + kDist], rleExtra[kLitLen + kDist];
        int rle = 0;
        uint32_t clFreq[kCodeLen] = {};
        auto emit = [&](uint8_t sym, uint8_t extra) {
            rleSym[rle] = sym;
            rleExtra[rle++] = extra;
            ++clFreq[sym];
        };
        for (int i = 0; i < total;) {
            const uint8_t v = all[i];
            int run = 1;
            while (i + run < total && all[i + run] == v)
                ++run;
            i += run;
            if (v == 0) {
                while (run >= 11) {
                    const int r = std::min(run, 138);
                    emit(18, uint8_t(r - 11));
                    run -= r;
                }
                if (run >= 3) {
                    emit(17, uint8_t(run - 3));
                    run = 0;
                }
            } else {
                emit(v, 0);
                --run;
                while (run >= 3) {
                    const int r = std::min(run, 6);
                    emit(16, uint8_t(r - 3));
                    run -= r;
                }
            }
            for (; run > 0; --run)
                emit(v, 0);
        }
        uint8_t clLens[kCodeLen];
        codeLengths(clFreq, kCodeLen, 7, clLens);
        uint16_t clCodes[kCodeLen] = {};
        codesOf(clLens, kCodeLen, clCodes);
        int hclen = kCodeLen;
        while (hclen > 4 && !clLens[kCodeLenOrder[hclen - 1]])
            --hclen;

        mOut.put(0, 1);  // not the last block
        mOut.put(2, 2);  // dynamic codes
        mOut.put(uint32_t(hlit - 257), 5);
        mOut.put(uint32_t(hdist - 1), 5);
        mOut.put(uint32_t(hclen - 4), 4);
        for (int i = 0; i < hclen; ++i)
            mOut.put(clLens[kCodeLenOrder[i]], 3);
        for (int i = 0; i < rle; ++i) {
            const uint8_t s = rleSym[i];
            mOut.put(clCodes[s], clLens[s]);
            if (s == 16)
                mOut.put(rleExtra[i], 2);
            else if (s == 17)
                mOut.put(rleExtra[i], 3);
            else if (s == 18)
                mOut.put(rleExtra[i], 7);
        }
        for (const uint32_t t : mSymbols) {
            if (!(t & kMatchFlag)) {
                mOut.put(litCodes[t], litLens[t]);
                continue;
            }
            const unsigned len = ((t >> 16) & 0xff) + 3, dist = (t & 0x7fff) + 1;
            const int lc = kSymbols.lenSymbol[len];
            mOut.put(litCodes[257 + lc], litLens[257 + lc]);
            if (kLenExtra[lc])
                mOut.put(len - kLenBase[lc], kLenExtra[lc]);
            const int dc = kSymbols.dist(dist);
            mOut.put(distCodes[dc], distLens[dc]);
            if (kDistExtra[dc])
                mOut.put(dist - kDistBase[dc], kDistExtra[dc]);
        }
        mOut.put(litCodes[256], litLens[256]);
        clear();
    }

private:
    void clear()
    {
        mSymbols.clear();
        std::fill(std::begin(mLitFreq), std::end(mLitFreq), 0u);
        std::fill(std::begin(mDistFreq), std::end(mDistFreq), 0u);
    }
    BitWriter &mOut;
    std::vector<uint32_t> mSymbols;
    uint32_t mLitFreq[kLitLen];
    uint32_t mDistFreq[kDist];
};

inline size_t common(const unsigned char *a, const unsigned char *b, size_t max)
{
    size_t n = 0;
    while (n + 8 <= max) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)
            return n + size_t(__builtin_ctzll(x ^ y) >> 3);  // little-endian: the first byte is the lowest
        n += 8;
    }
    while (n < max && a[n] == b[n])
        ++n;
    return n;
}

inline uint32_t hash4(const unsigned char *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 0x9E3779B1u) >> (32 - kHashBits);
}

// A match pays for itself when it is long for how far back it reaches.
inline bool worthIt(size_t len, size_t dist)
{
    return dist <= 256 ? len >= 3 : dist <= 4096 ? len >= 4 : len >= 5;
}

}  // namespace

FlatePiece deflatePiece(const unsigned char *data, size_t start, size_t end, size_t rowBytes, size_t pixelBytes)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the matcher reads words as little-endian");
    FlatePiece piece;
    start = std::min(start, end);
    piece.length = end - start;
    piece.adler = libdeflate_adler32(1, data + start, piece.length);
    piece.bytes.resize(piece.length / 12 + 64);
    BitWriter out(piece.bytes);
    {
        BlockWriter blocks(out);
        // The thread's own table, kept from piece to piece (128 KB made afresh each time
        // are pages faulted in and cleared).
        thread_local std::vector<int32_t> head;
        head.assign(size_t(1) << kHashBits, -1);
        const size_t floor = start > kFlateWindow ? start - kFlateWindow : 0;
        const bool above = rowBytes > 0 && rowBytes <= kFlateWindow;
        pixelBytes = std::clamp<size_t>(pixelBytes, 1, 4);
        size_t i = start;
        while (i < end) {
            const size_t maxLen = std::min(kMaxMatch, end - i);
            size_t best = 0, dist = 0;
            if (maxLen >= 3) {
                // The same pixel again is the cheapest match to write, the row above next.
                if (i - floor >= pixelBytes && data[i] == data[i - pixelBytes]) {
                    best = common(data + i, data + i - pixelBytes, maxLen);
                    dist = pixelBytes;
                }
                if (best < maxLen && above && i - floor >= rowBytes && data[i] == data[i - rowBytes]) {
                    const size_t l = common(data + i, data + i - rowBytes, maxLen);
                    if (l > best) {
                        best = l;
                        dist = rowBytes;
                    }
                }
                if (best < kGoodEnough && best < maxLen && maxLen >= 4) {
                    const uint32_t h = hash4(data + i);
                    const int32_t cand = head[h];
                    head[h] = int32_t(i - start);
                    if (cand >= 0) {
                        const size_t at = start + size_t(cand);
                        if (i - at <= kFlateWindow && data[at + best] == data[i + best]) {
                            const size_t l = common(data + i, data + at, maxLen);
                            if (l > best) {
                                best = l;
                                dist = i - at;
                            }
                        }
                    }
                }
            }
            if (best >= 3 && worthIt(best, dist)) {
                blocks.match(best, dist);
                i += best;
            } else {
                blocks.literal(data[i]);
                ++i;
            }
        }
        blocks.flush();
    }
    // An empty stored block brings the piece to a byte, so the next one starts there.
    out.put(0, 3);
    out.alignToByte();
    out.byte(0x00);
    out.byte(0x00);
    out.byte(0xff);
    out.byte(0xff);
    out.finish();
    return piece;
}

uint32_t adler32Joined(uint32_t first, uint32_t second, size_t secondLength)
{
    // Each byte of the second run adds the first run's sum once more to the second sum.
    constexpr uint64_t kBase = 65521;
    const uint64_t rem = secondLength % kBase;
    const uint64_t a1 = first & 0xffff, b1 = first >> 16, a2 = second & 0xffff, b2 = second >> 16;
    const uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const uint64_t b = (b1 + b2 + rem * a1 + kBase - rem) % kBase;
    return uint32_t(a | (b << 16));
}

Deflated joinPieces(const std::vector<FlatePiece> &pieces)
{
    size_t size = 2 + 2 + 4;
    uint32_t adler = 1;
    for (const FlatePiece &p : pieces) {
        size += p.bytes.size();
        adler = adler32Joined(adler, p.adler, p.length);
    }
    Deflated out;
    out.bytes.reset(static_cast<unsigned char *>(std::malloc(size)));
    if (!out.bytes)
        throw std::bad_alloc();
    unsigned char *w = out.bytes.get();
    *w++ = 0x78;  // deflate, 32 KB window
    *w++ = 0x01;  // the fastest kind, header check to 31
    for (const FlatePiece &p : pieces) {
        std::memcpy(w, p.bytes.data(), p.bytes.size());
        w += p.bytes.size();
    }
    *w++ = 0x03;  // the last block: fixed codes, nothing but its end
    *w++ = 0x00;
    for (int k = 3; k >= 0; --k)
        *w++ = static_cast<unsigned char>(adler >> (8 * k));
    out.size = size;
    return out;
}

}  // namespace pdflib::detail
