#pragma once
// Work on a page run on a thread of its own that obeys a stop, as the render threads
// do: what it came to, and a bound on it. A work that runs on past its bound fails the
// test, saying so, and is told to stop; one that does not hear the stop either ends by
// the page's time limit (tests keep it within seconds), so a fault in one of the two
// fails the test in seconds and the cases after it still run.
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    bool ended = false;  // within its bound, without being told to stop by the bound
    bool failed = false;
    std::string message;
    double cpuSeconds = 0;  // the working thread's
};

namespace detail {

// What the working thread touches: it outlives the call when the work is left running.
struct Run {
    std::function<void()> work;
    std::shared_ptr<pdflib::RenderStop> stop;
    std::promise<void> done;
    Ending ending;
};

inline Ending run(const std::shared_ptr<Run> &r, double cpuSeconds, double wallSeconds, bool mayLeave)
{
    using namespace std::chrono;
    std::future<void> finished = r->done.get_future();
    std::thread worker([r] {
        pdflib::RenderStop::setForThisThread(r->stop.get());
        const double start = threadCpuSeconds();
        try {
            r->work();
        } catch (const pdflib::PdfError &e) {
            r->ending.failed = true;
            r->ending.message = e.what();
        }
        r->ending.cpuSeconds = threadCpuSeconds() - start;
        r->done.set_value();
    });
    clockid_t workerClock{};
    const bool clocked = pthread_getcpuclockid(worker.native_handle(), &workerClock) == 0;
    const auto workerCpu = [&] {
        timespec t{};
        if (!clocked || clock_gettime(workerClock, &t) != 0)
            return 0.0;
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double cpuStart = workerCpu();
    const auto wallStart = steady_clock::now();
    const auto wallSpent = [&] { return duration<double>(steady_clock::now() - wallStart).count(); };
    // True once the work has ended; false once `cpu` of the worker's processor time or
    // `wall` seconds have passed without it.
    const auto endsWithin = [&](double cpu, double wall) {
        const double cpuFrom = workerCpu();
        const auto wallFrom = steady_clock::now();
        while (finished.wait_for(milliseconds(5)) != std::future_status::ready) {
            if (workerCpu() - cpuFrom > cpu || duration<double>(steady_clock::now() - wallFrom).count() > wall)
                return false;
        }
        return true;
    };
    const bool inTime = endsWithin(cpuSeconds, wallSeconds > 0 ? wallSeconds : std::max(60.0, 4 * cpuSeconds));
    if (!inTime) {
        ADD_FAILURE() << "the work did not end within " << cpuSeconds << " s of its thread's processor time ("
                      << workerCpu() - cpuStart << " s taken, " << wallSpent() << " s waited): it is told to stop";
        r->stop->stop();
        // Not heard, it ends by the page's time limit (what is left of it, and a second).
        const double left = std::max(0.0, pdflib::pageWorkSeconds() - (workerCpu() - cpuStart)) + 1;
        if (!endsWithin(left, std::max(60.0, 4 * pdflib::pageWorkSeconds()))) {
            if (mayLeave) {
                ADD_FAILURE() << "the work ended neither when stopped nor by the page's time limit: it is left "
                                 "running, on what it owns";
                worker.detach();
                Ending left = Ending();
                left.failed = true;
                left.message = "left running";
                return left;
            }
            std::fprintf(stderr, "the work ended neither in time, nor when stopped, nor by the page's time limit: "
                                 "the test program stops\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
        ADD_FAILURE() << "told to stop, the work ended " << wallSpent() << " s after it began, with \""
                      << r->ending.message << "\"";
    }
    worker.join();
    r->ending.ended = inTime;
    return r->ending;
}

}  // namespace detail

// Runs `work` on a thread whose stop is `stop` (one of its own when null). The bound is
// the working thread's own processor time, `cpuSeconds`, so that a busy machine or a
// sanitizer's build does not fail a work that is merely slow, while one that never
// ends fails within about that; a thread that waits without working is bounded by
// `wallSeconds` (four times `cpuSeconds`, at least a minute, when not given). A work
// that ends by neither its stop nor its time ends the program: it touches the caller's.
inline Ending run(const std::function<void()> &work, double cpuSeconds, pdflib::RenderStop *stop = nullptr,
                  double wallSeconds = 0)
{
    auto r = std::make_shared<detail::Run>();
    r->work = work;
    r->stop = stop ? std::shared_ptr<pdflib::RenderStop>(stop, [](pdflib::RenderStop *) {})
                   : std::make_shared<pdflib::RenderStop>();
    return detail::run(r, cpuSeconds, wallSeconds, false);
}

// The same for a work that touches only what it owns (captured by value) and a stop it
// shares: one that ends by neither its stop nor its time is left running, and the test
// fails; the tests after it run.
inline Ending runOwning(std::function<void()> work, double cpuSeconds, std::shared_ptr<pdflib::RenderStop> stop,
                        double wallSeconds = 0)
{
    auto r = std::make_shared<detail::Run>();
    r->work = std::move(work);
    r->stop = std::move(stop);
    return detail::run(r, cpuSeconds, wallSeconds, true);
}

}  // namespace workonathread
