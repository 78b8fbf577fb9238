#pragma once
// Private to the PDF layer: bytes deflated at once with libdeflate into a zlib stream,
// what /FlateDecode reads. Safe on any thread: each thread keeps compressors of its own.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace pdflib::detail {

struct FreeBytes {
    void operator()(unsigned char *p) const { std::free(p); }
};

// Memory of its own, exactly as long as the stream: a picture's stream is kept until it
// is written, so no spare room of the worst case stays behind it.
struct Deflated {
    std::unique_ptr<unsigned char, FreeBytes> bytes;
    size_t size = 0;
};

// The bytes as a zlib stream at libdeflate's level (1 fastest to 12 smallest; others
// are taken as the nearest). Throws std::bad_alloc when memory runs out.
Deflated zlibDeflate(const unsigned char *data, size_t size, int level);
// The same, made in `scratch` (grown to the stream's bound and kept for the next call)
// and copied out at its length: a fresh bound of a large picture is memory mapped and
// unmapped again for every stream.
Deflated zlibDeflate(const unsigned char *data, size_t size, int level, std::vector<unsigned char> &scratch);

}  // namespace pdflib::detail
