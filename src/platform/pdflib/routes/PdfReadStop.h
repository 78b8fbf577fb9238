#pragma once
// Private to the PDF layer: an open whose caller stopped it stops reading. The open is
// refused memory once stopped (PdfPageBudget.h), but the library reads for a long time
// without asking for any: its search for a cross-reference subsection walks every
// subsection read before, so a stream of hundreds of thousands of one-entry subsections
// that repeat earlier ones reads for minutes on one core without a single allocation.
// The library's file reads and the inflating of its streams reach this through
// PdfRoutes.cpp: on a thread whose open is stopped, a file read finds the end of the
// file and an inflate fails, a few kilobytes of the stream apart, so the library gives
// up (a repair finds nothing to read either) within moments.
#include <atomic>
#include <cstdio>
#include <zlib.h>

namespace pdflib::detail {

// While it lives, the library's reads on the calling thread end once *stop is set
// (a null stop: never). Scopes nest; the innermost holds.
class ReadStopScope {
public:
    explicit ReadStopScope(const std::atomic<bool> *stop);
    ~ReadStopScope();
    ReadStopScope(const ReadStopScope &) = delete;
    ReadStopScope &operator=(const ReadStopScope &) = delete;

private:
    const std::atomic<bool> *mOuter;
};

// True when the calling thread's reads are to end.
bool readsStopped();

// The C library's fread; a stopped read finds the end of the file.
size_t readUnlessStopped(void *buffer, size_t size, size_t count, FILE *file);
// zlib's inflate; a stopped one fails as a damaged stream does.
int inflateUnlessStopped(z_streamp stream, int flush);

}  // namespace pdflib::detail
