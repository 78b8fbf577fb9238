#include "platform/pdflib/routes/PdfJpxHeader.h"

#include <algorithm>

namespace pdflib::detail {

namespace {

uint32_t be16(const unsigned char *p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const unsigned char *p) { return be16(p) << 16 | be16(p + 2); }
uint64_t be64(const unsigned char *p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }

uint64_t ceilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// A box of a JP2 file: its type and contents.
struct Box {
    uint32_t type = 0;
    const unsigned char *body = nullptr;
    size_t length = 0;
};

constexpr uint32_t boxType(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint8_t(t[3]);
}

// The boxes that lie one after another in [p, end), read one at a time.
class Boxes {
public:
    Boxes(const unsigned char *p, const unsigned char *end) : mAt(p), mEnd(end) {}

    std::optional<Box> next()
    {
        const size_t left = size_t(mEnd - mAt);
        if (left < 8)
            return std::nullopt;
        uint64_t length = be32(mAt);
        size_t head = 8;
        if (length == 1) {  // the length follows in 64 bits
            if (left < 16)
                return std::nullopt;
            length = be64(mAt + 8);
            head = 16;
        } else if (length == 0) {  // the last box: to the end
            length = left;
        }
        if (length < head || length > left)
            return std::nullopt;
        const Box b{be32(mAt + 4), mAt + head, size_t(length) - head};
        mAt += length;
        return b;
    }

private:
    const unsigned char *mAt;
    const unsigned char *mEnd;
};

// The columns of a JP2 header box's palette (0 without one).
int paletteColumns(const Box &jp2h)
{
    Boxes inner(jp2h.body, jp2h.body + jp2h.length);
    while (const std::optional<Box> b = inner.next())
        if (b->type == boxType("pclr") && b->length >= 3)
            return b->body[2];
    return 0;
}

std::optional<JpxHeader> readCodestream(const unsigned char *p, size_t size)
{
    // SOC, then SIZ: Lsiz Rsiz Xsiz Ysiz XOsiz YOsiz XTsiz YTsiz XTOsiz YTOsiz Csiz, and
    // Ssiz XRsiz YRsiz for each component.
    constexpr size_t kFixed = 2 + 2 + 2 + 2 + 8 * 4 + 2;
    if (size < kFixed || be16(p) != 0xFF4F || be16(p + 2) != 0xFF51)
        return std::nullopt;
    const unsigned char *siz = p + 6;
    const uint32_t x1 = be32(siz + 2), y1 = be32(siz + 6), x0 = be32(siz + 10), y0 = be32(siz + 14);
    const uint32_t tw = be32(siz + 18), th = be32(siz + 22), tx0 = be32(siz + 26), ty0 = be32(siz + 30);
    const uint32_t n = be16(siz + 34);
    if (x1 <= x0 || y1 <= y0 || tw == 0 || th == 0 || tx0 > x0 || ty0 > y0 || n == 0 || n > 16384 ||
        size < kFixed + 3 * size_t(n))
        return std::nullopt;
    JpxHeader h;
    h.width = x1 - x0;
    h.height = y1 - y0;
    h.components = int(n);
    h.tiles = ceilDiv(x1 - tx0, tw) * ceilDiv(y1 - ty0, th);
    for (uint32_t c = 0; c < n; ++c) {
        const uint32_t dx = siz[36 + 3 * c + 1], dy = siz[36 + 3 * c + 2];
        if (dx == 0 || dy == 0)
            return std::nullopt;
        h.samples += double(ceilDiv(x1, dx) - ceilDiv(x0, dx)) * double(ceilDiv(y1, dy) - ceilDiv(y0, dy));
        h.tileSamples += double(ceilDiv(std::min(tw, h.width), dx)) * double(ceilDiv(std::min(th, h.height), dy));
    }
    return h;
}

}  // namespace

std::optional<JpxHeader> readJpxHeader(const unsigned char *data, size_t size)
{
    if (!data)
        return std::nullopt;
    if (size >= 2 && be16(data) == 0xFF4F)
        return readCodestream(data, size);
    // A JP2 file: its header box and its codestream box, at the top level.
    Boxes top(data, data + size);
    int columns = 0;
    while (const std::optional<Box> b = top.next()) {
        if (b->type == boxType("jp2h")) {
            columns = paletteColumns(*b);
        } else if (b->type == boxType("jp2c")) {
            std::optional<JpxHeader> h = readCodestream(b->body, b->length);
            if (h)
                h->paletteColumns = columns;
            return h;
        }
    }
    return std::nullopt;
}

double jpxDecoderBytes(const JpxHeader &h)
{
    const double perComponent = h.components ? h.samples / h.components : 0;
    double values = h.samples + perComponent * h.paletteColumns;
    if (h.tiles > 1)
        values += h.tileSamples;
    // A code block (64 x 64 at most, 32 x 32 or smaller often) has a record of a few
    // hundred bytes, and the decoder keeps a few rows of work: a byte for 16 samples.
    return 4 * values + h.samples / 16;
}

double jpxPictureBytes(const JpxHeader &h)
{
    const int channels = std::clamp(h.paletteColumns ? h.paletteColumns : h.components, 1, 5);
    return double(h.width) * double(h.height) * channels;
}

}  // namespace pdflib::detail
