#pragma once
// Private to the PDF layer: the pages of a sound tree with a node of thousands of kids,
// found by number. The library finds page n by reading every kid before it in each node
// on its way down (the last page of one flat node read all of them), and a node of a
// million kids held some 40 MB of references in every context that opened the file,
// read again by every page that inherits from it. Such a tree keeps the object numbers
// of its pages in order, four bytes a page; the wide nodes give up their /Kids, and the
// catalog's /Pages is a node of ours whose kids show the one page asked for, with nodes
// of no kids before and after it that count the others: the library's walk finds it
// reading no other page. Each page keeps its own /Parent, so what it inherits and its
// object number stay the file's.
//
// The library looks a page up through the route of pdf_lookup_page_obj, which shows
// the page first (the page load's own lookup, inside the library, has it shown by
// showIndexedPage). The library's reverse lookup, a page's number from its object (a
// link's destination), climbs the page's /Parent, which no longer lists its kids: its
// route answers from the numbers. The file's tree is put back whole before the tree is
// changed or written (restoreIndexedTree).
//
// The edits are made as the library's repair makes them, no incremental section of the
// cross-reference begun (routes/PdfRoutes.h lists the private state written).
#include "platform/pdflib/context/MuContext.h"

namespace pdflib::detail {

// The page results of lookups stay valid while this many other pages are looked up.
constexpr int kRecentPages = 64;

// Plain data, made zeroed and let go with the library's allocator inside its frames.
struct PageIndex {
    int *pages;  // object numbers, generation 0, page by page
    int count;
    // A wide node whose /Kids were let go, kept, and its pages' place in `pages`.
    struct Cut {
        pdf_obj *node;
        int start, count;
    } *cuts;
    int cutCount, cutCap;
    pdf_obj *fileRoot;  // the catalog's /Pages as the file gives it, kept
    // The catalog, kept: the file's objects nothing holds are let go as pages are read
    // (PdfFileObjects.h), and read again it would hang the file's tree, cut, in place
    // of the window.
    pdf_obj *catalog;
    pdf_obj *window;    // the node hung in its place, kept
    int shown;          // the page the window shows, -1 for none yet
    pdf_obj *recent[kRecentPages];  // references the window showed, kept
    int nextRecent;
};

// A wide node of the walk: its pages are pages[start, start + count).
struct WideNode {
    pdf_obj *node;
    int start, count;
};

// Hangs the window from the catalog and cuts the wide nodes' kids. Takes `pages` (a
// fz_malloc'd array of `count` object numbers), also when it throws; the index is the
// caller's to drop (dropPageIndex) and is found for `doc` by the route meanwhile.
PageIndex *indexPageTree(fz_context *ctx, pdf_document *doc, int *pages, int count, const WideNode *wide,
                         int wideCount);

// Puts the file's tree back: each cut node's /Kids, made again from the numbers, and the
// catalog's /Pages. May be called again after it failed part-way.
void restoreIndexedTree(fz_context *ctx, pdf_document *doc, PageIndex *index);

// Forgets the index and lets go of what it keeps; never throws.
void dropPageIndex(fz_context *ctx, pdf_document *doc, PageIndex *index);

// The window shows page `index` of an indexed document (out of range: as it was), for
// the library's own lookup inside its page load. Nothing for another document.
void showIndexedPage(fz_context *ctx, pdf_document *doc, int index);

// The routes' jobs: pdf_lookup_page_obj, through the window of an indexed document, and
// pdf_lookup_page_number, the first place of the page's number in the index.
pdf_obj *lookupPageObject(fz_context *ctx, pdf_document *doc, int needle);
int lookupPageNumber(fz_context *ctx, pdf_document *doc, pdf_obj *page);

}  // namespace pdflib::detail
