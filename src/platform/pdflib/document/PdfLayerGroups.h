#pragma once
// Private to the PDF layer: the optional-content groups that an /OC entry names, as
// indices in /OCProperties/OCGs. The content parser and the quick layer scan share it,
// so both read a membership dictionary the same way; a group its document's table read
// at the open is found there, unread (PdfLayerTable.h).
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>

namespace pdflib::detail {

constexpr int kMaxOcGroups = 32;

// Fills `handles` with the groups `oc` names (a group, or a membership dictionary with
// one or several groups or else a visibility expression over them; -1 for a name the
// document does not list) and answers how many, at least 1. Plain C calls only: it
// runs inside library try blocks.
int ocGroupHandles(fz_context *ctx, pdf_obj *ocgs, pdf_obj *oc, int64_t handles[kMaxOcGroups]);

}  // namespace pdflib::detail
