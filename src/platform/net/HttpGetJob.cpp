/*
 * Runs httpGet on a thread started by the constructor and queues the result back to the job's own
 * thread, where deliver sets mFinished before raising the signal.
 */
#include "platform/net/HttpGetJob.h"

#include "foundation/QueuedCall.h"

namespace qvnet {

HttpGetJob::HttpGetJob(GetRequest request, QObject *parent) : QObject(parent), mRequest(std::move(request))
{
    mThread = std::thread([this] {
        GetResult result;
        try {
            result = httpGet(mRequest, &mCancel);
        } catch (const std::exception &e) {
            result.failure = GetResult::Failure::Other;
            result.error = QString::fromUtf8(e.what());
        }
        // Queued on the job itself: a job destroyed meanwhile drops the call.
        qv::postQueued(this, [this, result] { deliver(result); });
    });
}

HttpGetJob::~HttpGetJob()
{
    // Set before the join, which would otherwise last as long as the transfer; the join keeps
    // mRequest and mCancel alive while the thread uses them.
    mCancel = true;
    if (mThread.joinable())
        mThread.join();
}

void HttpGetJob::deliver(const GetResult &result)
{
    mFinished = true;
    emit finished(result);
}

}  // namespace qvnet
