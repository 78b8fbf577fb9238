#pragma once
// Private to the PDF layer: mending a page tree that loops or miscounts.
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/document/PdfPageIndex.h"

namespace pdflib::detail {

// Deeper than any real file nests its pages (a billion pages, two to a node, are thirty
// levels deep): a node below it is not read, and the pages it claims are lost.
constexpr int kMaxPageTreeDepth = 100000;

// Every page is an object of its own: a tree that lists more pages than the most objects
// a file can number shares subtrees to make them up, and the document is refused.
constexpr int kMaxPages = 8388607;

struct PageTreeReport {
    int declared = 0;        // the root's /Count
    int pages = 0;           // pages the document has after mending
    int mended = 0;          // 1 when the tree was rebuilt (also a sound one, too deep)
    int *unreadable = nullptr;  // 0-based indices of pages that could not be read (fz_malloc'd)
    int unreadableCount = 0;
    int *tooDeepPages = nullptr;  // those of them lost below kMaxPageTreeDepth (fz_malloc'd)
    int tooDeepCount = 0;
    int loops = 0;           // 1 when a node was met again below itself
    int tooDeep = 0;         // 1 when a node lay deeper than kMaxPageTreeDepth
    int tooMany = 0;         // 1 when the tree lists more than kMaxPages: the walk fails
    PageIndex *index = nullptr;  // when a sound tree's pages are found by number (dropPageIndex)
};

// What was wrong with a mended tree, as the user reads it: "the document's page tree loops".
const char *pageTreeFault(const PageTreeReport &report);
// Why a page the mended tree lost cannot be read: a kid that leads nowhere, or the page
// lies below kMaxPageTreeDepth.
const char *lostPageFault(bool tooDeep);

// Walks the page tree from the root, each node at most once on a path, as deep as
// kMaxPageTreeDepth and without recursion. A clean tree of ordinary depth is left
// alone. Otherwise (also a clean tree deeper than the library reads well) the tree is
// rebuilt in memory as one flat node: the pages found, in order, with what they
// inherited written into them, and where a node that lost a kid (a loop, a missing or
// broken kid, a node too deep) claims more pages than could be found under it, that
// many blank stand-ins at its end (at most 10,000 in all), reported as unreadable. A node
// whose kids were all read holds the pages found under it, whatever its /Count says
// (negative, past an int, a real number, more or fewer); the lie is told once, as a
// warning. A kid that is a node on its own path (a loop) holds no page of its own: the
// pages it would list are those the walk finds anyway, so its parent holds what was
// found besides it, as if it counted them wrong. A tree that lists more than
// kMaxPages pages fails the walk with report->tooMany set: no page is ever cut off. The
// caller frees report->unreadable and report->tooDeepPages with fz_free.
// A sound tree with a node of thousands of kids, its pages all references, has its
// pages found by number (PdfPageIndex.h), so that page n is found without reading the
// pages before it; the index is then in report->index (the caller drops it).
void mendPageTree(fz_context *ctx, pdf_document *doc, PageTreeReport *report);

}  // namespace pdflib::detail
