#pragma once
// An open that may take seconds (a file of millions of objects) runs on a thread of its
// own while the program goes on. Its end comes back to the thread that started it as one
// queued call, so nothing re-enters the caller in the middle of its own work, and a slot
// being opened is a state of the caller's, not a loop inside one of its calls.
#include <QObject>
#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace modDocumentOpening {

enum class End {
    Done,        // the work returned
    Failed,      // the work threw (what it threw comes with the end)
    Cancelled,   // stopped, and it ended
    WrittenOff,  // stopped, and it had not ended a grace later: nobody waits for it
};

using Work = std::function<void(const std::atomic<bool> &stop)>;
using Ended = std::function<void(End end, std::exception_ptr failure)>;

class Opening {
public:
    // Runs `work` on a thread of its own. `ended` runs once, queued on `target`'s thread
    // (which must outlive this), unless this goes first. Work that has not ended a grace after
    // its stop (modWrittenOffWork::graceMs, about a second) is written off: should it ever
    // end, whatever it made stays its own. So `work` must own all it touches (the
    // caller's results through shared state it holds), never the caller's.
    Opening(QObject *target, Work work, Ended ended);
    // As stopAndWait, without the end being told.
    ~Opening();
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;

    // Tells the work to stop (a stopped open is refused memory, so it ends soon once
    // told); its end comes as Cancelled, or as WrittenOff after the grace.
    void cancel();
    // The quit and a slot given up: stops the work and waits for it a grace at most;
    // the end is not told. True when it was written off.
    bool stopAndWait();

    struct Shared;  // what the opening thread holds

private:
    void graceOver();

    std::shared_ptr<Shared> mShared;
    std::thread mThread;
    QPointer<QObject> mTarget;
    bool mCancelled = false;
    const std::shared_ptr<Opening *> mSelf = std::make_shared<Opening *>(this);  // a timer's way back while this lives
};

}  // namespace modDocumentOpening
