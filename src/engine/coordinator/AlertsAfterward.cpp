/*
 * Queues callbacks and runs them in order from one posted call. tell posts when no run is pending
 * or under way; a running loop picks up later arrivals itself. The posted call shares ownership of
 * the queue, so the loop can finish after its owner is destroyed.
 */
#include "engine/coordinator/AlertsAfterward.h"

#include <QMetaObject>

#include <deque>
#include <utility>

struct AlertsAfterward::Waiting {
    std::deque<std::function<void()>> alerts;
    bool posted = false;
    bool showing = false;  // an alert is up: one told meanwhile waits for it
    bool gone = false;     // the owner went while an alert was up

    static void showAll(const std::shared_ptr<Waiting> &w)
    {
        w->posted = false;
        if (w->showing)
            return;
        w->showing = true;
        while (!w->gone && !w->alerts.empty()) {
            // Taken off the queue before it runs, because the alert's event loop may push more or
            // destroy the owner, which clears the deque.
            const std::function<void()> show = std::move(w->alerts.front());
            w->alerts.pop_front();
            show();
        }
        w->showing = false;
    }
};

AlertsAfterward::AlertsAfterward() : mWaiting(std::make_shared<Waiting>()) {}

AlertsAfterward::~AlertsAfterward()
{
    mWaiting->gone = true;
    mWaiting->alerts.clear();
}

void AlertsAfterward::tell(std::function<void()> show)
{
    mWaiting->alerts.push_back(std::move(show));
    if (mWaiting->posted || mWaiting->showing)
        return;
    mWaiting->posted = true;
    QMetaObject::invokeMethod(&mTarget, [w = mWaiting] { Waiting::showAll(w); }, Qt::QueuedConnection);
}
