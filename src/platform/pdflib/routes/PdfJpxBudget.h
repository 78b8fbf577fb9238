#pragma once
// Private to the PDF layer: a JPEG 2000 picture is weighed by its header before the
// library decodes it. The system's OpenJPEG, which decodes it, allocates without the
// library's allocator, so neither the page's allowance nor the process budget
// (PdfPageBudget.h) would see a picture that claims 60000 x 60000 pixels and holds a
// kilobyte take gigabytes. What the decoder will hold is asked of both as an allocation
// of the page would be, and a picture that does not fit fails its page with its size,
// before anything is decoded (PdfJpxHeader.h reads the header).
//
// The library's decoding reaches this through PdfRoutes.cpp.
#include <mupdf/fitz.h>

namespace pdflib::detail {

// The library's fz_load_jpx, once the page's budgets hold what the decoding takes.
fz_pixmap *loadJpxWithinBudget(fz_context *ctx, const unsigned char *data, size_t size, fz_colorspace *defcs);

}  // namespace pdflib::detail
