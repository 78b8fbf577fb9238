#pragma once
// Work on a page run on a thread of its own that obeys a stop, as the render threads
// do: what it came to, and a bound on it (the work is told to stop past its time, and
// the program ends should even that not end it, so a test never hangs).
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace workonathread {

inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Ending {
    bool ended = false;  // within its time
    bool failed = false;
    std::string message;
    double cpuSeconds = 0;  // the working thread's
};

// Runs `work` on a thread whose stop is `stop` (one of its own when null); past
// `seconds` the stop is told.
inline Ending run(const std::function<void()> &work, double seconds, pdflib::RenderStop *stop = nullptr)
{
    pdflib::RenderStop own;
    pdflib::RenderStop *obeyed = stop ? stop : &own;
    auto ending = std::make_shared<Ending>();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&, ending] {
        pdflib::RenderStop::setForThisThread(obeyed);
        const double start = threadCpuSeconds();
        try {
            work();
        } catch (const pdflib::PdfError &e) {
            ending->failed = true;
            ending->message = e.what();
        }
        ending->cpuSeconds = threadCpuSeconds() - start;
        done.set_value();
    });
    const bool inTime = finished.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
    if (!inTime) {
        obeyed->stop();
        if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the work ended neither in time nor when stopped";
            std::_Exit(1);
        }
    }
    worker.join();
    ending->ended = inTime;
    return *ending;
}

}  // namespace workonathread
