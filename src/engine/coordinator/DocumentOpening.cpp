#include "engine/coordinator/DocumentOpening.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/WrittenOffWork.h"

#include <QTimer>

#include <chrono>
#include <mutex>

namespace modDocumentOpening {

// What the opening thread touches: it outlives the Opening when it is written off.
struct Opening::Shared {
    Work work;
    std::atomic<bool> stop{false};
    std::exception_ptr failure;  // read once the thread has ended
    const std::shared_ptr<modWrittenOffWork::ThreadMark> mark = std::make_shared<modWrittenOffWork::ThreadMark>();
    // Main thread only: the end still to be told (empty once told or no longer wanted).
    Ended ended;
    std::chrono::steady_clock::time_point stoppedAt;
};

namespace {

// The end as told to the starter, once.
void tell(const std::shared_ptr<Opening::Shared> &s, End end)
{
    if (Ended ended = std::exchange(s->ended, nullptr))
        ended(end, end == End::Failed ? s->failure : nullptr);
}

}  // namespace

Opening::Opening(QObject *target, Work work, Ended ended) : mShared(std::make_shared<Shared>()), mTarget(target)
{
    mShared->work = std::move(work);
    mShared->ended = std::move(ended);
    mThread = std::thread([s = mShared, target] {
        s->mark->beginThread();
        s->mark->enterWork();
        std::exception_ptr failure;
        try {
            s->work(s->stop);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!s->mark->leaveWork()) {
            s->work = nullptr;  // what it made goes on this thread, its documents' own
            return;
        }
        s->work = nullptr;
        s->failure = failure;
        // Past leaveWork the thread is never written off, so the Opening joins it before
        // its target goes: the target is there.
        if (target)
            qv::postQueued(target, [s] {
                if (s->mark->writtenOff())
                    return;
                tell(s, s->stop ? End::Cancelled : s->failure ? End::Failed : End::Done);
            });
        s->mark->ended();
    });
}

Opening::~Opening() { stopAndWait(); }

void Opening::cancel()
{
    if (mCancelled)
        return;
    mCancelled = true;
    mShared->stoppedAt = std::chrono::steady_clock::now();
    mShared->stop = true;
    // An open that never ends is not waited for beyond the grace.
    if (mTarget)
        QTimer::singleShot(modWrittenOffWork::graceMs(), mTarget.data(), [self = std::weak_ptr<Opening *>(mSelf)] {
            if (const auto alive = self.lock())
                (*alive)->graceOver();
        });
}

void Opening::graceOver()
{
    if (!mShared->ended || mShared->mark->hasEnded() || !mShared->mark->writeOff())
        return;  // it ended (its end is on its way) or was told already
    modDebug::debug(QStringLiteral("modDocumentOpening.cancel - the cancelled open did not end: written off"));
    mThread.detach();
    // Queued like every other end: the starter may let this go as it hears of it.
    QMetaObject::invokeMethod(mTarget.data(), [s = mShared] { tell(s, End::WrittenOff); }, Qt::QueuedConnection);
}

bool Opening::stopAndWait()
{
    mShared->ended = nullptr;
    if (!mThread.joinable())
        return mShared->mark->writtenOff();
    if (!mCancelled) {
        mCancelled = true;
        mShared->stoppedAt = std::chrono::steady_clock::now();
        mShared->stop = true;
    }
    const auto until = mShared->stoppedAt + std::chrono::milliseconds(modWrittenOffWork::graceMs());
    if (!mShared->mark->waitEnded(until) && mShared->mark->writeOff()) {
        modDebug::debug(QStringLiteral("modDocumentOpening.stopAndWait - the stopped open did not end: written off"));
        mThread.detach();
        return true;
    }
    mThread.join();
    return false;
}

}  // namespace modDocumentOpening
