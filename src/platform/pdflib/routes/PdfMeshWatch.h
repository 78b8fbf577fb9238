#pragma once
// Private to the PDF layer: a shading's mesh is painted triangle by triangle without a
// look at the cookie: a mesh of a few kilobytes can hold millions of triangles, each
// over the whole page, or millions of patches, each cut into dozens of triangles. So
// while the page's work is watched (PdfWorkWatch.h), each vertex and each triangle the
// library hands its painter first looks whether the work must end. A throw from there
// is as the painter's own: the library's mesh walks and its shade painting drop their
// streams, buffers and pictures in their own tries.
//
// The library's call reaches this through PdfRoutes.cpp.
#include <mupdf/fitz.h>

namespace pdflib::detail {

// The library's fz_process_shade, the painter watched while the page's work is.
void processShadeWatched(fz_context *ctx, fz_shade *shade, fz_matrix ctm, fz_rect scissor,
                         fz_shade_prepare_fn *prepare, fz_shade_process_fn *process, void *process_arg);

}  // namespace pdflib::detail
