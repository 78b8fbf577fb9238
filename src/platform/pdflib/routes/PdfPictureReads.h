#pragma once
// Private to the PDF layer: what the library reads and keeps of a picture.
// - The content parse (Document::parseContent) knows a picture by its name alone, but
//   the library loads the picture before it tells the parse of it: it reads the stored
//   bytes whole, undoes every filter in front of the picture's own codec (a JPEG inside
//   Flate: the whole JPEG) and keeps the picture in the context's cache. While a
//   PicturesUnread lives on a thread, the library's loads of pictures hand back none.
// - The library reads a picture's stored bytes into a buffer that it grows by half
//   again whenever it fills, and keeps that buffer while the picture lives, in every
//   context that drew it: up to a third of it unused. A buffer that only the picture
//   holds is trimmed to its bytes.
//
// The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

class PicturesUnread {
public:
    PicturesUnread();
    ~PicturesUnread();
    PicturesUnread(const PicturesUnread &) = delete;
    PicturesUnread &operator=(const PicturesUnread &) = delete;
};

// The library's pdf_load_image, or no picture while a PicturesUnread lives on this thread.
fz_image *loadImageUnlessUnread(fz_context *ctx, pdf_document *doc, pdf_obj *obj);
// The library's pdf_load_compressed_stream, its buffer trimmed to its bytes.
fz_compressed_buffer *loadCompressedStreamTrimmed(fz_context *ctx, pdf_document *doc, int num, size_t worst_case);

}  // namespace pdflib::detail
