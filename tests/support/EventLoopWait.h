#pragma once
// Runs the event loop until a condition holds: queued results, posted events and
// timers of the code under test arrive while the test waits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "OtherThreadsWork.h"

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

namespace detail {

inline bool turnUntil(const std::function<bool()> &condition, int msecs, const std::function<void()> &turn)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > msecs)
            return false;
        turn();
    }
    return true;
}

}  // namespace detail

// False once msecs have passed without the condition holding.
inline bool waitFor(const std::function<bool()> &condition, int msecs)
{
    return detail::turnUntil(condition, msecs, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

// The same, waiting for events between looks rather than spinning: the calling thread's
// own processor time then tells what the code under test did on it. The naps are long
// enough that a wait made long by a busy machine adds little of the looks' own time.
inline bool waitIdlyFor(const std::function<bool()> &condition, int msecs)
{
    return detail::turnUntil(condition, msecs, [] {
        QEventLoop nap;
        QTimer::singleShot(50, &nap, &QEventLoop::quit);
        nap.exec();
    });
}

// waitIdlyFor for work that lasts as long as a busy machine or a sanitizer makes it:
// false only once the other threads have used no processor time for `standstillMs`
// (nothing under way could bring it), never after a fixed time.
inline bool waitIdlyForWork(const std::function<bool()> &condition, qint64 standstillMs)
{
    support::StandstillWatch working(standstillMs);
    while (!condition()) {
        if (working.stoodStill())
            return false;
        QEventLoop nap;
        QTimer::singleShot(50, &nap, &QEventLoop::quit);
        nap.exec();
    }
    return true;
}

// Runs the event loop until the condition holds, for as long as the work that brings it
// goes on: false once the other threads have used no processor time for `standstillMs`
// (nothing under way could bring it), however long a busy machine makes the work itself.
inline bool waitForWork(const std::function<bool()> &condition, qint64 standstillMs = 3000)
{
    support::StandstillWatch working(standstillMs);
    while (!condition()) {
        if (working.stoodStill())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop until a timer started now for `longer` has fired: timers of this
// thread that fall due before it have fired by then, however late the machine lets
// them. False only if it never fires within two minutes.
inline bool outlastTimers(std::chrono::milliseconds longer)
{
    const auto fired = std::make_shared<bool>(false);
    QTimer::singleShot(longer, Qt::PreciseTimer, [fired] { *fired = true; });
    return waitFor([&] { return *fired; }, 120000);
}

}  // namespace testsupport
