#pragma once
// The coordinator's alerts are shown from the event loop, once the call that raised them
// has returned. An alert is modal: its own loop runs whatever is queued meanwhile (the
// other slot's open ending, a drain of results, a check asked for), and none of that may
// run in the middle of a step of the coordinator's. Shown one at a time, in the order
// raised; those not yet shown when their owner goes are dropped. Main thread only.
#include <QObject>

#include <functional>
#include <memory>

class AlertsAfterward {
public:
    AlertsAfterward();
    ~AlertsAfterward();
    AlertsAfterward(const AlertsAfterward &) = delete;
    AlertsAfterward &operator=(const AlertsAfterward &) = delete;

    // `show` runs from the event loop after this call's caller has returned, and after
    // every alert told before it.
    void tell(std::function<void()> show);

private:
    struct Waiting;
    const std::shared_ptr<Waiting> mWaiting;
    QObject mTarget;  // the posted showing goes with it
};
