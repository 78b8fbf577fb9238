#pragma once
// Private to the PDF layer: the one JPEG 2000 decode at a time in the process, where one
// is needed. The library's OpenJPEG glue (source/fitz/load-jpx.c, 1.21.1) keeps the
// context of the decode under way in one global pointer, which OpenJPEG's allocation
// functions read when the library is built with its own copy of OpenJPEG, and guards it
// with FZ_LOCK_FREETYPE on the understanding that that lock is one for every context.
// This layer's locks are each context's own (PdfPageBudget.h), so two decodes at once
// would share the pointer. A system OpenJPEG that allocates on its own never reads it:
// the configure finds which one is linked (cmake/JpxTurn.cmake), and only where the
// pointer is read does the route of fz_load_jpx (PdfJpxBudget.cpp) take this turn around
// the library's decode.
//
// A page waiting for its turn does not count as going on in the process budget
// (PdfProcessBudget.h): the decode that has the turn may wait there for room, and must
// then go on. The wait ends at the page's stop and once it and the page's work reach the
// page's time limit (BoundedWait, PdfWorkWatch.h): one slow decode holds the others no
// longer than each may take, and a page that waited that long fails for its wait, and is
// not given up for it.
#include <mupdf/fitz.h>

namespace pdflib::detail {

// Whether the decodes take the turn: as the configure found, or while a test or a
// benchmark holds it on (JpxTurnHeldOn).
bool jpxTurnNeeded() noexcept;
// As the configure found, whatever is held on.
bool jpxTurnConfigured() noexcept;

// For tests and benchmarks: every decode begun while one lives takes the turn, as a
// build whose OpenJPEG reads the glue's pointer does.
class JpxTurnHeldOn {
public:
    JpxTurnHeldOn();
    ~JpxTurnHeldOn();
    JpxTurnHeldOn(const JpxTurnHeldOn &) = delete;
    JpxTurnHeldOn &operator=(const JpxTurnHeldOn &) = delete;
};

// Waits for the turn; false (and no turn is had) when the page's work must end: its
// render was stopped, or it waited as long as it may work.
[[nodiscard]] bool takeJpxTurn(fz_context *ctx);
void giveJpxTurn();

// For tests: how many wait for the turn now, and how many waits have begun so far.
int jpxTurnWaiting();
int jpxTurnWaits();

}  // namespace pdflib::detail
