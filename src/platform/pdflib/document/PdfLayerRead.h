#pragma once
// Private to the PDF layer: a document's layers read in time linear in their number.
//
// The library reads a document's optional-content configuration the first time it is
// asked about a layer or draws a page, and for every entry of the configuration's /ON,
// /OFF and /Order it looks through every group, so a document of tens of thousands of
// layers holds a thread for seconds to minutes (benchmarks/README.md). Where its read
// would take that long, the
// states are worked out here, each entry found through a table, and the library reads
// a copy of the configuration without those lists, put in the file's place for that
// moment only; each state is then set by index. The number of layers, their names,
// their order and their default states are what the library's own read gives; its list
// for a layer panel (made from /Order, /RBGroups and /Locked) is left empty, since the
// program never reads it.
#include "platform/pdflib/context/MuContext.h"

#include <cstdint>
#include <string>

namespace pdflib::detail {

// The library's read is left to the library while it compares at most about this
// many times: the groups times the entries of /ON, /OFF and /Order.
constexpr int64_t kLayerReadCompares = 1'000'000;

// Sets that bound (0: every document with layers is read here, for tests) and answers
// the one before.
int64_t setLayerReadCompares(int64_t compares);

// When the document's layers are not read yet and the library's read would take more
// than the bound, reads them now; else leaves them to the library. Either way the
// document's table of groups is made for the drawing's questions (PdfLayerTable.h).
// Call it outside the library's frames (it throws PdfError), after an open and after
// every change of the layer list. `letGo`: the objects read from the file that nothing
// holds may be let go as the groups are read (releaseUnheldFileObjects, under its
// conditions). Answers whether they were read here (every group read then, to be
// matched, and what the open read besides may be let go).
// `version`: the file version (fileIdentity) an open reads; where another document of
// it holds a table of the same groups, read the same way, the states are set from that
// table and it is taken as this document's, no group read (PdfLayerTable.h); the answer
// is then whether that one's were read here.
bool readLayersAhead(fz_context *ctx, pdf_document *doc, bool letGo, const std::string &version = {});

// After the layer list grew: reads it again as above, the layers there before keeping
// the visibilities chosen for them.
void rereadLayers(fz_context *ctx, pdf_document *doc);

}  // namespace pdflib::detail
