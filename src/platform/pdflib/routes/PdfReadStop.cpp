#include "platform/pdflib/routes/PdfReadStop.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <cerrno>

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

// The library reads a file a few kilobytes at a time: a stopped read finds its end (the
// library then takes the stream as cut short, and a repair finds no objects).
size_t readUnlessStopped(void *buffer, size_t size, size_t count, FILE *file)
{
    if (readsStopped()) {
        errno = EINTR;
        return 0;
    }
    return __real_fread(buffer, size, count, file);
}

// A deflated stream is inflated a few kilobytes of output at a time: a stopped one fails
// as a damaged stream does, and the library throws.
int inflateUnlessStopped(z_streamp stream, int flush)
{
    if (readsStopped()) {
        static char stopped[] = "the read was stopped";
        stream->msg = stopped;
        return Z_STREAM_ERROR;
    }
    return __real_inflate(stream, flush);
}

}  // namespace pdflib::detail
