#pragma once
// Private to the PDF layer: the library's font making and the counting of fonts in its
// cache, as the font programs held once for every context (PdfSharedFontPrograms.h)
// answer them. The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

// The library's fz_new_font_from_buffer, the font made over the program's kept copy
// where there is one (or can be).
fz_font *newFontOverSharedProgram(fz_context *ctx, const char *name, fz_buffer *buffer, int index, int use_glyph_bbox);
// The library's pdf_load_stream; a font program's bytes that a document of the same file
// version read before are the copy kept, read from nowhere.
fz_buffer *loadStreamOverSharedProgram(fz_context *ctx, pdf_obj *ref);
// The SHA-256 of a program's bytes, data to data + bytes, when they are a program kept
// for every context: it is the key they are kept under. False for other memory.
bool keptProgramDigest(const void *data, size_t bytes, unsigned char (&digest)[32]) noexcept;
// The library's pdf_store_item, a font over a kept program counted without it.
void storeItemWithoutSharedProgram(fz_context *ctx, pdf_obj *key, void *val, size_t itemsize);

}  // namespace pdflib::detail
