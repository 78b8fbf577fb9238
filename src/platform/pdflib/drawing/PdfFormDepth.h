#pragma once
// Private to the PDF layer: whether a page's forms nest deeper than a page is drawn
// straight. The library draws each transparency group and soft mask into a picture of
// the region's size and holds it until the level ends: soft-masked groups nested a
// hundred deep take gigabytes, and the drawing fails all the same once the nesting
// passes the library's stack of tries (about 80 levels, as for the library alone). A record
// of the page allocates no pictures and meets the same end, at once; a page whose forms
// nest deeper than kDeepForms is drawn from a record (RegionDrawing).
//
// The walk follows the forms the resources name (XObject forms and the soft masks of
// graphics states) and looks at no content: a form named but never drawn counts too.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

namespace pdflib::detail {

constexpr int kDeepForms = 32;

// Whether a chain of more than `levels` (at most kDeepForms) forms hangs from the page's
// resources. The walk
// looks at a bounded number of forms; a page with more, none of them deeper, is not
// deep. Plain library calls: runs inside the library's try.
bool formsNestDeeperThan(fz_context *ctx, pdf_obj *page, int levels);

}  // namespace pdflib::detail
