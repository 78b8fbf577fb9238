#pragma once
// Private to the PDF layer: the objects the library keeps of a file's own
// cross-reference. The library keeps every object it read for as long as the document
// is open, also those nothing uses any more: the mend of a page tree 100,000 levels
// deep reads every node of it once, and left them all in memory (tens of megabytes) in
// every context that opened the file, though the rebuilt tree never reads them again.
#include "platform/pdflib/context/MuContext.h"

namespace pdflib::detail {

// Lets go of the objects read from the file that nothing holds: an object asked for
// again is read again. The file's own sections only, the document's edits stay (an edit
// of an object read from the file lives in the incremental section the library began
// for it, a new object too). Only for a file the library did not repair and whose
// objects this layer edited nowhere in place (a repair, a page index's window hung
// from the catalog and its wide nodes cut): such an edit lives in the file's own section, and would be lost.
// Inside the library's frame.
void releaseUnheldFileObjects(fz_context *ctx, pdf_document *doc);

// The same for the groups `ocgs` (a document's /OCProperties/OCGs) alone: the other
// objects read, a page tree's nodes, the catalog, stay for the calls that read them.
void releaseUnheldGroups(fz_context *ctx, pdf_document *doc, pdf_obj *ocgs);

// The object stream holding object num (0 for none): the library parses such a stream
// whole when one object of it is read, and keeps every object of it. Library calls.
int objectStreamOf(fz_context *ctx, pdf_document *doc, int num);

}  // namespace pdflib::detail
