#pragma once
// An HTTP(S) GET on a thread of its own, its result handed to the main thread.
//
//   auto *job = new qvnet::HttpGetJob(request, this);
//   connect(job, &qvnet::HttpGetJob::finished, this, [](const qvnet::GetResult &r) { ... });
//
// finished is raised once, on the thread that made the job, from its event loop.
// Destroying the job stops the transfer and waits for its thread (at most a moment:
// libcurl looks at the stop flag while it waits), so nothing is told afterwards.
#include "platform/net/HttpGet.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace qvnet {

class HttpGetJob final : public QObject {
    Q_OBJECT
public:
    // Starts the transfer at once.
    explicit HttpGetJob(GetRequest request, QObject *parent = nullptr);
    ~HttpGetJob() override;

    const GetRequest &request() const { return mRequest; }
    // Asks the transfer to stop; finished still comes, as a cancelled failure
    // unless the answer was already in.
    void cancel() { mCancel = true; }
    bool isFinished() const { return mFinished; }

signals:
    void finished(const qvnet::GetResult &result);

private:
    void deliver(const GetResult &result);

    const GetRequest mRequest;
    std::atomic<bool> mCancel{false};
    bool mFinished = false;
    std::thread mThread;
};

}  // namespace qvnet
