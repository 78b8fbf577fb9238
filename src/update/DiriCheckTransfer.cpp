#include "update/DiriCheckTransfer.h"

#include <QMetaObject>

namespace Diri {

CheckTransfer::CheckTransfer(Request request, std::function<void(const Outcome &)> done)
    : mRequest(std::move(request)), mDone(std::move(done))
{
    mThread = std::thread([this] {
        Outcome outcome;
        try {
            outcome = run();
        } catch (const std::exception &e) {
            outcome.fetched.error = QString::fromUtf8(e.what());
        }
        // Queued on the job itself: a job destroyed meanwhile drops the call.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                if (mDone)
                    mDone(outcome);
            },
            Qt::QueuedConnection);
    });
}

CheckTransfer::~CheckTransfer()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

QString CheckTransfer::outOfTimeMessage(std::chrono::milliseconds timeLimit)
{
    return QStringLiteral("the update server did not answer within %1 seconds")
        .arg(QString::number(static_cast<double>(timeLimit.count()) / 1000.0, 'g', 4));
}

CheckTransfer::Outcome CheckTransfer::run() const
{
    TransferLimits limits;
    limits.perRequest = mRequest.perRequest;
    limits.deadline = std::chrono::steady_clock::now() + mRequest.timeLimit;
    limits.stop = &mStop;
    Outcome outcome;
    outcome.address = mRequest.address;
    if (mRequest.walk) {
        const RedirectResult walk = GetRedirectAddress(mRequest.address, limits, mRequest.maxHops, mRequest.caFile);
        outcome.stopped = walk.stopped || mStop;
        outcome.outOfTime = walk.outOfTime;
        if (!walk.error.isEmpty()) {
            outcome.walkError = walk.outOfTime ? outOfTimeMessage(mRequest.timeLimit) : walk.error;
            return outcome;
        }
        outcome.address = walk.address;
    }
    if (outcome.stopped || !mRequest.fetch)
        return outcome;
    outcome.fetched = getHTTPSynchWithCURL(outcome.address, limits, mRequest.caFile, mRequest.maxBytes);
    outcome.stopped = outcome.fetched.stopped;
    outcome.outOfTime = outcome.fetched.outOfTime;
    if (outcome.outOfTime)
        outcome.fetched.error = outOfTimeMessage(mRequest.timeLimit);
    return outcome;
}

}  // namespace Diri
