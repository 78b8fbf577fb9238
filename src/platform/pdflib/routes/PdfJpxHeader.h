#pragma once
// Private to the PDF layer: what a JPEG 2000 picture says of its size, read from its
// codestream's SIZ marker (the first after the start of the codestream, whether the
// codestream stands alone or lies in a JP2 file's box), and what decoding it takes.
// The library decodes JPEG 2000 with the system's OpenJPEG, whose memory never goes
// through the library's allocator: the picture's own header is all there is to weigh
// it by before it is decoded (PdfJpxBudget.cpp).
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pdflib::detail {

struct JpxHeader {
    uint32_t width = 0;   // the picture area (Xsiz - XOsiz), in the reference grid
    uint32_t height = 0;  // (Ysiz - YOsiz)
    int components = 0;   // Csiz
    int paletteColumns = 0;  // a JP2 palette's columns (each a component made of it), or 0
    uint64_t tiles = 0;
    double samples = 0;      // every component's samples, each at its own sub-sampling
    double tileSamples = 0;  // one tile's, every component's
};

// The header of the picture in `data`, or none where it cannot be read as OpenJPEG reads it
// (OpenJPEG then refuses the picture itself).
std::optional<JpxHeader> readJpxHeader(const unsigned char *data, size_t size);

// What OpenJPEG holds at most while it decodes the picture: a 32-bit value for every
// sample of every component (and of one tile besides, when there are several; of the
// palette's components, when it has one), and its records of the code blocks.
double jpxDecoderBytes(const JpxHeader &h);
// The library's picture of the result: a byte for each of its channels.
double jpxPictureBytes(const JpxHeader &h);

}  // namespace pdflib::detail
