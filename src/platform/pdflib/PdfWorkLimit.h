#pragma once
// How long the library may work on one page. A page can be made to draw without end
// (a tiling pattern of cells far below a pixel, forms that each draw the next twice
// over forty levels): such a page fails once it has taken more processor time than
// any real page takes (benchmarks/README.md gives the figures), as a page that wants
// too much memory does, and the work goes on with the next page. The time is the
// working thread's own, so a busy machine does not fail a page that is merely slow.

#include <cstdint>
#include <string>

namespace pdflib {

// The processor seconds one page's drawing (all its parts) or reading may take.
constexpr double kPageWorkSeconds = 20.0;

// Any thread; for the work begun from then on. Tests make it small.
void setPageWorkSeconds(double seconds);
double pageWorkSeconds();

// What a page's work is measured by. The program measures the working thread's
// processor time. `Looks` counts the work itself instead, kSecondsPerLook for each look
// the watch takes at it (a token read, an allocation, a cell painted), so that a page
// reaches its limit after the same work on any processor and at any load: tests of a
// limit set it. Work in a loop of the library's that never looks goes on counting
// processor time from its last look, so that such work is still found past its limit.
enum class WorkClock { ProcessorTime, Looks };
constexpr double kSecondsPerLook = 1e-6;
// Any thread; for the work begun from then on.
void setWorkClock(WorkClock clock);
WorkClock workClock();

// A version of a file: its device, inode, size and modification time (in nanoseconds),
// as they were when a document of it was opened (Document::fileVersion).
struct FileVersion {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileVersion &) const = default;
};

// Any thread: page `index` (from 0) of the file version `version` fails at once with
// `failure` wherever it is drawn or read from now on, for as long as a document of that
// version is open: its work was written off, and every other run would tie up one more
// thread. The version is the one the written-off work's document was opened from, never
// the file as it is when the write-off lands: a file saved again meanwhile is another
// version, whose page is not given up untried. A page that runs out of time or nests
// too deep is given up so by the PDF layer itself.
void giveUpPage(const FileVersion &version, int index, const std::string &failure);

}  // namespace pdflib
