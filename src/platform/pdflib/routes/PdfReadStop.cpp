#include "platform/pdflib/routes/PdfReadStop.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <cerrno>
#include <cstdio>
#include <zlib.h>

namespace pdflib::detail {

namespace {

thread_local const std::atomic<bool> *tStop = nullptr;

}  // namespace

ReadStopScope::ReadStopScope(const std::atomic<bool> *stop) : mOuter(tStop) { tStop = stop; }

ReadStopScope::~ReadStopScope() { tStop = mOuter; }

bool readsStopped()
{
    const std::atomic<bool> *stop = tStop;
    return stop && stop->load(std::memory_order_relaxed);
}

}  // namespace pdflib::detail

// The library reads a file a few kilobytes at a time: a stopped read finds its end (the
// library then takes the stream as cut short, and a repair finds no objects).
extern "C" size_t __wrap_fread(void *buffer, size_t size, size_t count, FILE *file)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::fread);
    if (pdflib::detail::readsStopped()) {
        errno = EINTR;
        return 0;
    }
    return __real_fread(buffer, size, count, file);
}

// A deflated stream is inflated a few kilobytes of output at a time: a stopped one fails
// as a damaged stream does, and the library throws.
extern "C" int __wrap_inflate(z_streamp stream, int flush)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::inflate);
    if (pdflib::detail::readsStopped()) {
        static char stopped[] = "the read was stopped";
        stream->msg = stopped;
        return Z_STREAM_ERROR;
    }
    return __real_inflate(stream, flush);
}
