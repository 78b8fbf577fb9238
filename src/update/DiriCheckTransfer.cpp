/*
 * Runs one network attempt on a worker thread and posts its outcome back to the job's own thread.
 * The constructor starts run, which walks the redirections and fetches, each only if requested.
 * The atomic mStop carries a stop request to the worker while it runs.
 */
#include "update/DiriCheckTransfer.h"

#include "foundation/QueuedCall.h"
#include "platform/net/SlowServerWords.h"


namespace Diri {

CheckTransfer::CheckTransfer(Request request, std::function<void(const Outcome &)> done)
    : mRequest(std::move(request)), mDone(std::move(done))
{
    mThread = std::thread([this] {
        Outcome outcome;
        // An exception that left the thread's function would end the whole program, so it becomes
        // the error text of the outcome.
        try {
            outcome = run();
        } catch (const std::exception &e) {
            outcome.fetched.error = QString::fromUtf8(e.what());
        }
        // Queued on the job itself: a job destroyed meanwhile drops the call.
        qv::postQueued(this, [this, outcome] {
            if (mDone)
                mDone(outcome);
        });
    });
}

CheckTransfer::~CheckTransfer()
{
    // Set before the join to keep the wait short. The join is needed because the worker uses this
    // object's members.
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

QString CheckTransfer::outOfTimeMessage(std::chrono::milliseconds timeLimit)
{
    return QStringLiteral("the update server did not answer within %1").arg(qvnet::secondsInWords(timeLimit));
}

QString CheckTransfer::tooSlowMessage(std::chrono::milliseconds timeLimit)
{
    return qvnet::tooSlowInWords(QStringLiteral("the update server"), QStringLiteral("the answer"), timeLimit);
}

CheckTransfer::Outcome CheckTransfer::run() const
{
    TransferLimits limits;
    limits.perRequest = mRequest.perRequest;
    // A fixed point in time shared by both steps: with a limit of 15 seconds, a walk that takes 6
    // leaves 9 for the fetch.
    limits.deadline = std::chrono::steady_clock::now() + mRequest.timeLimit;
    limits.stop = &mStop;
    Outcome outcome;
    outcome.address = mRequest.address;
    // A server that answered any request of the attempt is there: running out of time
    // after that is its slowness, not a connection that failed.
    bool answered = false;
    // Reads answered by reference, so call it only after answered has been updated.
    const auto timeMessage = [&] {
        return answered ? tooSlowMessage(mRequest.timeLimit) : outOfTimeMessage(mRequest.timeLimit);
    };
    if (mRequest.walk) {
        const RedirectResult walk = GetRedirectAddress(mRequest.address, limits, mRequest.maxHops, mRequest.caFile);
        outcome.stopped = walk.stopped || mStop;
        outcome.outOfTime = walk.outOfTime;
        answered = walk.answered;
        if (!walk.error.isEmpty()) {
            outcome.tooSlow = walk.outOfTime && answered;
            outcome.walkError = walk.outOfTime ? timeMessage() : walk.error;
            return outcome;
        }
        outcome.address = walk.address;
    }
    if (outcome.stopped || !mRequest.fetch)
        return outcome;
    outcome.fetched = getHTTPSynchWithCURL(outcome.address, limits, mRequest.caFile, mRequest.maxBytes);
    outcome.stopped = outcome.fetched.stopped;
    outcome.outOfTime = outcome.fetched.outOfTime;
    // Any HTTP status counts as an answer, a 404 too, and one seen during the walk still counts.
    answered = answered || outcome.fetched.httpStatus > 0;
    if (outcome.outOfTime) {
        outcome.tooSlow = answered;
        outcome.fetched.error = timeMessage();
    }
    return outcome;
}

}  // namespace Diri
