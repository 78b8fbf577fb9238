#include "platform/net/HttpDownloadJob.h"

#include <QMetaObject>

namespace qvnet {

HttpDownloadJob::HttpDownloadJob(DownloadRequest request, AfterTransfer afterTransfer, QObject *parent)
    : QObject(parent), mRequest(std::move(request)), mAfterTransfer(std::move(afterTransfer))
{
    mThread = std::thread([this] {
        DownloadResult result;
        try {
            result = httpDownload(mRequest, &mCancel, [this](int64_t received, int64_t total) { postProgress(received, total); });
            if (mAfterTransfer && !mCancel)
                mAfterTransfer(result);
        } catch (const std::exception &e) {
            result = {};
            result.failure = GetResult::Failure::Other;
            result.error = QString::fromUtf8(e.what());
        }
        // Queued on the job itself: a job destroyed meanwhile drops the call.
        QMetaObject::invokeMethod(this, [this, result] { deliver(result); }, Qt::QueuedConnection);
    });
}

HttpDownloadJob::~HttpDownloadJob()
{
    mStopped = true;
    mCancel = true;
    join();
}

void HttpDownloadJob::stop()
{
    mStopped = true;
    mCancel = true;
}

void HttpDownloadJob::join()
{
    if (mThread.joinable())
        mThread.join();
}

void HttpDownloadJob::postProgress(int64_t received, int64_t total)
{
    mReceived = received;
    mTotal = total;
    if (!mProgressQueued.exchange(true))
        QMetaObject::invokeMethod(this, [this] { deliverProgress(); }, Qt::QueuedConnection);
}

void HttpDownloadJob::deliverProgress()
{
    // Cleared first: a write meanwhile posts again, so its counts are not lost.
    mProgressQueued = false;
    if (!mStopped && !mFinished)
        emit progressed(mReceived.load(), mTotal.load());
}

void HttpDownloadJob::deliver(const DownloadResult &result)
{
    mFinished = true;
    if (!mStopped)
        emit finished(result);
}

}  // namespace qvnet
