#pragma once
// For the end-to-end tests only: holds the pages of an export (the all-pages check that
// writes a report) on their render threads, before each is drawn, until a file the test
// names appears. A test that must look at the Progress dialog while the export runs
// holds it there, so that a fast machine cannot end the export before the test looks and
// a slow one cannot keep it from starting; the main thread goes on answering meanwhile.
//
// On only with QUORVEL_TEST=1 and QUORVEL_TEST_HOLD_EXPORT naming the file, both read as
// an export starts. A held page goes on as soon as the file exists, its round is stopped
// (Cancel, a new check, the check's end) or its thread is (the pool's shutdown at quit).
// Otherwise nothing is held, and a render pays one atomic load.
#include <memory>

namespace pdflib {
class RenderStop;
}

namespace modExportTestHold {

constexpr const char *kVariable = "QUORVEL_TEST_HOLD_EXPORT";

// Main thread, as a check starts: `round` is the stop its page jobs carry when it writes
// a report, none for a check without one. Under the hook the pages of that round wait at
// the gate; those of any other round never do.
void holdRound(std::shared_ptr<pdflib::RenderStop> round);
// A render thread, before a page job whose round is `jobStop` is drawn.
void waitAtGate(const pdflib::RenderStop *jobStop);
// The page jobs waiting at the gate now (for the hold's own test).
int heldNow();

}  // namespace modExportTestHold
