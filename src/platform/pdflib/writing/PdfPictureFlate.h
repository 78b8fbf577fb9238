#pragma once
// Private to the PDF layer: a picture's samples as one /FlateDecode stream, made in
// pieces of rows that threads deflate side by side and that join without a seam.
//
// Pictures of rendered pages are mostly the same pixel again or the row above again:
// the matcher looks there first, which takes half to two thirds of libdeflate's time
// for a stream a few percent longer. A piece may refer to the bytes before it (its
// window), so joining pieces costs nothing but a byte-aligned empty block each.
#include "platform/pdflib/writing/PdfDeflate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdflib::detail {

// What deflate reaches back at most.
constexpr size_t kFlateWindow = 32768;

struct FlatePiece {
    std::vector<unsigned char> bytes;  // deflate blocks, none final, ending on a byte
    uint32_t adler = 1;                // Adler-32 of the piece's own bytes
    size_t length = 0;                 // how many bytes the piece stands for
};

// Deflates data[start, end): the bytes before `start` are the piece's window (they
// must be what the stream holds before it). rowBytes is the length of a row of the
// picture, pixelBytes the length of one pixel.
FlatePiece deflatePiece(const unsigned char *data, size_t start, size_t end, size_t rowBytes, size_t pixelBytes);

// The zlib stream of the pieces in their order.
Deflated joinPieces(const std::vector<FlatePiece> &pieces);

// Adler-32 of two runs one after the other, from each one's own.
uint32_t adler32Joined(uint32_t first, uint32_t second, size_t secondLength);

}  // namespace pdflib::detail
