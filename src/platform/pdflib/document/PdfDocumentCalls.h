#pragma once
// Private to the PDF layer: for tests, the calls on documents (each of Document's own,
// those it makes of itself too) the calling thread has made, so that a test can tell that
// some work costs the same number of calls whatever the file holds.
#include <cstdint>

namespace pdflib::detail {

int64_t documentCallsOnThisThread();
void countDocumentCall();

}  // namespace pdflib::detail
