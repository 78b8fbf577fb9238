#include "pdf/rendering/ReadingThreadEnd.h"

#include "foundation/modDebug.h"

#include <chrono>

namespace modWrittenOffWork {

bool joinOrLetGo(std::thread &thread, ThreadMark *mark, const pdflib::RenderStop &stop, const char *who)
{
    if (!thread.joinable() || !mark)
        return true;
    const auto until =
        stop.stoppedAt().value_or(std::chrono::steady_clock::now()) + std::chrono::milliseconds(graceMs());
    if (!mark->waitEnded(until) && mark->writeOff()) {
        // Still in the library: nobody waits for its answer any more.
        modDebug::debug(QLatin1String(who) + QStringLiteral(" - the reading did not end after its stop: written off"));
        thread.detach();
        return false;
    }
    thread.join();  // out of the library's work: it ends in a moment
    return true;
}

}  // namespace modWrittenOffWork
