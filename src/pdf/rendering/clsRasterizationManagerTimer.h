#pragma once
// Brings every finished result to the main thread. Any thread hands a result in with
// picReady; the results wait in a queue guarded by a lock, and the main thread's event
// loop is woken once whenever the queue goes from empty to not empty. The wake-up
// takes the results one at a time from the front, each taken out of the queue before
// it is handled, and goes on until the queue is empty, so results handed in meanwhile
// are handled by the same drain and none is left without a call on its way.
//
// The coordinator makes one on the main thread and plugs its result handling in as
// the handler. A handler that throws is logged and the drain goes on with the next
// result. Destroy it only after every thread that hands results in has ended.
#include "model/clsRasterizationResult.h"

#include <QSocketNotifier>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class clsRasterizationManagerTimer {
public:
    using Handler = std::function<void(const clsRasterizationResult &)>;

    // On the main thread; the handler runs there, once per result, first in first out.
    explicit clsRasterizationManagerTimer(Handler handler);
    ~clsRasterizationManagerTimer();
    clsRasterizationManagerTimer(const clsRasterizationManagerTimer &) = delete;
    clsRasterizationManagerTimer &operator=(const clsRasterizationManagerTimer &) = delete;

    // Runs at the start of every drain, before its first result (the coordinator
    // starts at most one difference per drain).
    void setDrainStartHandler(std::function<void()> handler) { mDrainStart = std::move(handler); }

    // Any thread: appends the result and arms the call to the main thread when it is
    // not armed yet.
    void picReady(const clsRasterizationResult &result);

    // Main thread: the armed call's action; handles every queued result now. A call
    // from inside a handler returns at once (the drain in hand goes on).
    void processResults();

    // Whether a call to the main thread is on its way or a drain is running.
    bool isArmed() const;
    size_t pending() const;
    // Wake-ups sent to the main thread so far (one per empty-to-filled turn).
    quint64 postedCalls() const;

private:
    void wakeUp();

    Handler mHandler;
    std::function<void()> mDrainStart;
    // The wake-up: an event counter that the main thread's event loop watches. A
    // counter rather than a posted event, so that ThreadSanitizer sees the hand-over
    // (it knows the counter's writes and reads; the framework's event queue it
    // cannot see into).
    int mWakeFd = -1;
    std::unique_ptr<QSocketNotifier> mWatch;  // main thread; its death ends the wake-ups

    mutable std::mutex mLock;
    std::deque<clsRasterizationResult> mQueue;
    bool mArmed = false;
    bool mDraining = false;  // main thread only
    quint64 mPosted = 0;
};
