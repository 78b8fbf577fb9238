#pragma once
// Runs the event loop until a condition holds: queued results, posted events and
// timers of the code under test arrive while the test waits.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace testsupport {

// False once msecs have passed without the condition holding.
inline bool waitFor(const std::function<bool()> &condition, int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > msecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace testsupport
