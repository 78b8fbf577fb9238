#include "platform/pdflib/writing/PdfDeflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace pdflib::detail {

namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// A compressor holds a few hundred kilobytes of tables: made once per thread and level.
libdeflate_compressor *compressor(int level)
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> kept[13];
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> &c = kept[level];
    if (!c)
        c.reset(libdeflate_alloc_compressor(level));
    if (!c)
        throw std::bad_alloc();
    return c.get();
}

}  // namespace

Deflated zlibDeflate(const unsigned char *data, size_t size, int level, std::vector<unsigned char> &scratch)
{
    libdeflate_compressor *c = compressor(std::clamp(level, 1, 12));
    const size_t bound = libdeflate_zlib_compress_bound(c, size);
    if (scratch.size() < bound)
        scratch.resize(bound);
    const size_t made = libdeflate_zlib_compress(c, data, size, scratch.data(), bound);
    if (made == 0)
        throw std::bad_alloc();  // cannot happen with the bound's room
    Deflated out;
    out.bytes.reset(static_cast<unsigned char *>(std::malloc(made)));
    if (!out.bytes)
        throw std::bad_alloc();
    std::memcpy(out.bytes.get(), scratch.data(), made);
    out.size = made;
    return out;
}

Deflated zlibDeflate(const unsigned char *data, size_t size, int level)
{
    libdeflate_compressor *c = compressor(std::clamp(level, 1, 12));
    const size_t bound = libdeflate_zlib_compress_bound(c, size);
    // Left uninitialised: the kernel hands over only the pages the stream reaches.
    Deflated out;
    out.bytes.reset(static_cast<unsigned char *>(std::malloc(std::max<size_t>(bound, 1))));
    if (!out.bytes)
        throw std::bad_alloc();
    out.size = libdeflate_zlib_compress(c, data, size, out.bytes.get(), bound);
    if (out.size == 0)
        throw std::bad_alloc();  // cannot happen with the bound's room
    if (unsigned char *shrunk = static_cast<unsigned char *>(std::realloc(out.bytes.get(), out.size))) {
        out.bytes.release();
        out.bytes.reset(shrunk);
    }
    return out;
}

}  // namespace pdflib::detail
