#pragma once
// Private to the PDF layer: an embedded CMap (a font's /ToUnicode or /Encoding) that uses
// another through /UseCMap, chains of them walked before the library reads them.
//
// The library reads such a chain by recursion, one level of its try stack a CMap, and
// a chain of a few hundred (or a ring the library's marks find only after it went round)
// runs its tries out ("exception stack overflow!"). Where that happens depends on how
// deep the caller's own tries were when the font was loaded, which differs between a
// drawing, a text read and a digest of the page, and between a thread whose store held
// the font and one that loaded it: in a lexer the CMap merely reads short, but in the
// parse of an object the library then rebuilds the cross-reference with no tries left and
// leaves the document without objects, so that every later job on that document found
// its page "not in" the file. So the chain is walked first, without recursion: one
// longer than kCMapChainDepth fails the page under way, named, on every run alike, and
// the library is never asked to read it.
//
// The library's call reaches this through PdfRoutes.cpp (its own recursion inside the
// CMap loader does not pass the route: it starts below a chain already walked).
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

// The most CMaps one chain may hold, the first included: far more than any font needs
// (one level over a predefined CMap is what files use), and with the deepest caller's
// tries still far from the library's 256.
constexpr int kCMapChainDepth = 32;

// The library's pdf_load_embedded_cmap, once the chain from `ref` is known to end
// within kCMapChainDepth CMaps (a shorter ring the library finds by its marks, and
// fails as its own). Else the page under way fails (refusePage) and the load fails with
// the same reason.
pdf_cmap *loadEmbeddedCMapWithinChain(fz_context *ctx, pdf_document *doc, pdf_obj *ref);

}  // namespace pdflib::detail
