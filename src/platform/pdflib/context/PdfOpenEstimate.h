#pragma once
// Private to the PDF layer: what an open of a file may cost, guessed from a few
// kilobytes of it before the library reads it.
#include <cstdint>
#include <string>

namespace pdflib::detail {

// The most an open of the file at `path` is likely to hold at once, from its size on
// disk and the number of objects its last trailer says it has (the library makes a
// cross-reference entry for each, and a page tree walk reads up to one object each).
// A file whose trailer cannot be found (one the library will repair by reading it
// whole) or cannot be read is guessed at `unknown`.
int64_t guessedOpenCost(const std::string &path, int64_t unknown);
// The number of objects the file's last trailer says it has; -1 when it says none or the
// file cannot be read.
int64_t guessedObjectCount(const std::string &path);

}  // namespace pdflib::detail
