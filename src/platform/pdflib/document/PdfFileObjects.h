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
// objects this layer edited in place only where it holds them (a page index keeps the
// catalog its window hangs from and the wide nodes it cut): such an edit lives in the
// file's own section, and would be lost with an object let go. Inside the library's frame.
void releaseUnheldFileObjects(fz_context *ctx, pdf_document *doc);

// The same as a document reads page after page (a render thread's kept copy, the check's
// readers, any document that walks many pages): each page read caches its objects for
// the document's life, and a walk over a million pages held hundreds of megabytes in
// every document that made it. They are let go after every so many pages, more the
// longer the cross-reference, so that looking through it costs a bounded number of
// entries a page whatever the file's size. An object read from an object stream is
// read again with the whole stream, which the same spacing keeps to a bounded number of
// objects a page too; a large object (a node of thousands of kids, a long array) stays,
// and so does every object packed in its stream, whose read would parse it again. For
// the same files as releaseUnheldFileObjects: the owner says which; a file the library
// repaired since is left alone.
class UnheldObjectsPace {
public:
    // Page `index` is about to be read, and no object of the document is borrowed
    // meanwhile. Inside the library's frame; throws nothing of its own.
    void pageRead(fz_context *ctx, pdf_document *doc, int index);

private:
    int mLastPage = -1;
    int64_t mPagesSince = 0;
    int64_t mPackedRun = 0;  // as the last let-go found it
};

// The pages read between two lets-go for a cross-reference of `entries` whose longest
// run of objects packed in one stream is `packedRun`: at least as many pages as a stream
// holds objects, so that a walk through pages packed together reads each stream about
// once, not once for every let-go while it is in it.
int64_t pagesBetweenReleases(int64_t entries, int64_t packedRun = 0);

// How many objects of the file's own sections the library holds read now.
int64_t heldFileObjects(const pdf_document *doc);

// The same for the groups `ocgs` (a document's /OCProperties/OCGs) alone: the other
// objects read, a page tree's nodes, the catalog, stay for the calls that read them.
void releaseUnheldGroups(fz_context *ctx, pdf_document *doc, pdf_obj *ocgs);

// The object stream holding object num (0 for none): the library parses such a stream
// whole when one object of it is read, and keeps every object of it. Library calls.
int objectStreamOf(fz_context *ctx, pdf_document *doc, int num);

}  // namespace pdflib::detail
