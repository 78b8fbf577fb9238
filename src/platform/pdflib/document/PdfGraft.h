#pragma once
// Private to the PDF layer: copying objects of one document into another.
//
// The library's own graft throws on a reference past the source's cross-reference
// table and follows every reference it meets. Readers treat a reference that leads
// nowhere as null, and the working document wants only what it reads, so copies go
// through here instead: each source object is copied once per map (pages imported
// one after the other share their resources), references that lead nowhere become
// null, and an object that cannot be read becomes null with a warning rather than
// failing the page.
//
// Every function here holds only library calls and plain data, so it may run
// inside detail::mu; the memory it uses lives in the GraftMap, sized outside and
// filled in pages as objects are copied (a failed page is a library failure).
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/document/PagedInts.h"

namespace pdflib::detail {

class LayerTable;

struct GraftMap {
    pdf_document *src = nullptr;  // kept by the owner
    pdf_document *dst = nullptr;
    PagedInts dstFromSrc;  // by source number; 0: not copied yet
    // Source objects copied in this job, in order (also the undo log); every source
    // object fits once.
    PagedInts pending;
    int pendingCount = 0;
    int drained = 0;

    // Sizes the map for the source; call before the job, outside the library's frames.
    void prepare(fz_context *ctx);
};

// A copy of obj (of the source) for the destination; a reference to an object not
// copied yet reserves its number and queues it. Null (nullptr) for what leads nowhere.
pdf_obj *graftValue(fz_context *ctx, GraftMap &map, pdf_obj *obj);

// A copy of obj that follows no reference: values of arrays and dictionaries are
// copied when they are numbers, names, strings or booleans, and dropped otherwise.
pdf_obj *graftFlat(fz_context *ctx, pdf_document *dst, pdf_obj *obj);

// Copies every queued object (and what it queues in turn) into the destination.
void graftDrain(fz_context *ctx, GraftMap &map);
// Takes `copy` as the copy of the source's object `num`, which is then not read: for an
// object whose copy is known without reading it. Between drains only (nothing queued).
// Answers false, taking nothing, where the object is copied already or cannot be.
bool graftTake(fz_context *ctx, GraftMap &map, int num, pdf_obj *copy);

// Forgets the objects this job copied, so a failed job leaves no half-copied
// objects for later jobs to share; ends the job either way.
void graftAbandon(GraftMap &map);
void graftCommit(GraftMap &map);

// What of a page comes along into the destination.
enum class GraftedParts {
    // Content, resources and group: the page draws in the destination as in the source.
    Whole,
    // Its frame and annotations only: what the viewer's working page is asked for, its
    // drawing read from the source. A page of 120,000 fonts with resources of their own
    // comes along in the time of one of a single font.
    FrameAndAnnotations,
    // Its boxes, /Rotate and /UserUnit only: it draws nothing, for a working page that
    // is only measured.
    Frame,
};

// Copies a page of the source (its dictionary srcPage, numbered pageNumber from 1 for
// messages) into the destination before `at` (-1: at the end): of `parts`, content,
// resources, boxes the way the library draws them, rotation, and of each annotation only
// what the overlays read. With withLayers the source's optional-content list comes along
// through the same map. The page enters the page tree last, so a failure leaves
// none behind. Answers whether the destination's layer list changed.
int graftPage(fz_context *ctx, GraftMap &map, pdf_obj *srcPage, int pageNumber, int at, bool withLayers,
              GraftedParts parts = GraftedParts::Whole);

// Copies the source's optional-content list (/OCProperties) into the destination's,
// appended to what is there, through the map: the groups are the objects the pages'
// resources name. Answers whether the destination's layer list changed. letGoOfSource:
// the groups are copied one object stream at a time, the source's objects that nothing
// holds let go after each (releaseUnheldGroups, for a source that allows it), and a
// bare group that `srcTable` (the source's, PdfLayerTable.h) read is copied from it.
int graftLayers(fz_context *ctx, GraftMap &map, bool letGoOfSource = false, const LayerTable *srcTable = nullptr);

// Gives dstPage, a page that draws nothing (no /Contents, no /Resources: one that
// graftPage made with GraftedParts::Frame), the frame of srcPage in place of its own, adding no
// object to the destination. Answers 0, changing nothing, for a page that draws.
int refitFrame(fz_context *ctx, pdf_obj *srcPage, pdf_obj *dstPage, int pageNumber);

}  // namespace pdflib::detail
