#pragma once
// A download into a file on a thread of its own, its progress and result handed to
// the thread that made the job (through its event loop).
//
//   auto *job = new qvnet::HttpDownloadJob(request, {}, this);
//   connect(job, &qvnet::HttpDownloadJob::progressed, ...);
//   connect(job, &qvnet::HttpDownloadJob::finished, ...);
//
// Progress is coalesced: at most one report waits in the event loop, carrying the
// latest counts, so a fast transfer never floods the receiving thread. afterTransfer,
// when given, runs on the job's thread once the transfer has ended (a digest of the
// file, say) before finished is raised. stop() ends the transfer within a few
// milliseconds and silences the job: nothing is raised afterwards, not even for
// reports already queued. Destroying the job stops it and waits for its thread.
#include "platform/net/HttpDownload.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace qvnet {

class HttpDownloadJob final : public QObject {
    Q_OBJECT
public:
    using AfterTransfer = std::function<void(DownloadResult &)>;

    // Starts the transfer at once.
    HttpDownloadJob(DownloadRequest request, AfterTransfer afterTransfer, QObject *parent = nullptr);
    ~HttpDownloadJob() override;

    const DownloadRequest &request() const { return mRequest; }
    void stop();
    bool isStopped() const { return mStopped; }
    bool isFinished() const { return mFinished; }
    // Waits for the thread; the finished call may still be queued.
    void join();

signals:
    void progressed(qint64 received, qint64 total);
    void finished(const qvnet::DownloadResult &result);

protected:
    bool event(QEvent *e) override;

private:
    void postProgress(int64_t received, int64_t total);
    void deliverProgress();
    void deliver();

    const DownloadRequest mRequest;
    const AfterTransfer mAfterTransfer;
    std::atomic<bool> mCancel{false};
    std::atomic<int64_t> mReceived{0};
    std::atomic<int64_t> mTotal{-1};
    std::atomic<bool> mProgressQueued{false};
    std::mutex mResultLock;
    DownloadResult mResult;  // the thread's, handed over under the lock
    bool mStopped = false;
    bool mFinished = false;
    std::thread mThread;
};

}  // namespace qvnet
