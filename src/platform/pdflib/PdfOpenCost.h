#pragma once
// Whether a file version is costly to hold open, known from its opens so far.
#include "platform/pdflib/PdfWorkLimit.h"

namespace pdflib {

// Any thread, without reading the file: true when the last open of the file version
// kept a sixty-fourth of the process memory budget or more (a file of a million pages
// keeps some 44 MB of cross-reference in every context that opens it, for as long as
// it is open; a file of millions of objects takes most of a second to read each time).
// False for a version not opened yet. Work on such a version is best left to the
// contexts that hold it open already.
bool opensCostly(const FileVersion &version);

}  // namespace pdflib
