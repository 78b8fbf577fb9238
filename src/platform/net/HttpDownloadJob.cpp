#include "platform/net/HttpDownloadJob.h"

#include "foundation/QueuedCall.h"

#include <QEvent>

namespace qvnet {

namespace {
// Reports reach the main thread as plain events rather than queued calls of a
// function object: a posted event lives and dies on the receiving thread, while a
// queued function object can be freed by the sending thread after it ran.
const QEvent::Type kProgressEvent = QEvent::Type(QEvent::User + 71);
const QEvent::Type kFinishedEvent = QEvent::Type(QEvent::User + 72);
}  // namespace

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
        {
            std::lock_guard<std::mutex> l(mResultLock);
            mResult = result;
        }
        // Posted to the job itself: a job destroyed meanwhile drops the event.
        qv::postOrderedEvent(this, kFinishedEvent);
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
        qv::postOrderedEvent(this, kProgressEvent);
}

void HttpDownloadJob::deliverProgress()
{
    // Cleared first: a write meanwhile posts again, so its counts are not lost.
    mProgressQueued = false;
    if (!mStopped && !mFinished)
        emit progressed(mReceived.load(), mTotal.load());
}

bool HttpDownloadJob::event(QEvent *e)
{
    qv::seePosted();
    if (e->type() == kProgressEvent) {
        deliverProgress();
        return true;
    }
    if (e->type() == kFinishedEvent) {
        deliver();
        return true;
    }
    return QObject::event(e);
}

void HttpDownloadJob::deliver()
{
    DownloadResult result;
    {
        std::lock_guard<std::mutex> l(mResultLock);
        result = mResult;
    }
    mFinished = true;
    if (!mStopped)
        emit finished(result);
}

}  // namespace qvnet
