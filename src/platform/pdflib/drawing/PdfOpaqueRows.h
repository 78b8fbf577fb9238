#pragma once
// Private to the PDF layer. A region is drawn opaque, three bytes a pixel (red, green,
// blue), straight into the caller's picture of four bytes a pixel: each row of the
// drawing lies at the start of the picture's row, and is spread over the whole row
// once drawn. Every picture the program draws a page into is opaque and white where the
// page draws nothing, so the library's drawing with alpha bought nothing but the
// fourth byte, at the cost of an alpha channel kept in every span it painted.
#include <cstdint>

namespace pdflib::detail {

// Each of `rows` rows (`stride` bytes apart) holds `width` pixels of red, green, blue
// in its first width * 3 bytes; made blue, green, red, 255 in its width * 4 bytes, in
// place. The row's bytes were all white (0xFF) before the drawing: the white pixels
// at a row's end are left as they are, being white in both forms already.
void spreadOpaqueRows(unsigned char *samples, int64_t width, int64_t rows, int64_t stride);

}  // namespace pdflib::detail
