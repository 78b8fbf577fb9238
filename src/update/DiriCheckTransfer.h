#pragma once
// The transfers of one attempt on a thread of their own, so that no window waits for
// the update server: the redirect walk when asked for, then the fetch (of the update
// packet, an update's picture or release notes page), or the walk alone (the
// installer's address), all of it within one time limit. The outcome is handed to the
// thread that made the job, from its event loop, once.
//
// Destroying the job stops the transfer and waits for its thread (a moment: libcurl
// looks at the stop while it waits), and nothing is told afterwards.
#include "update/DiriWebFetch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace Diri {

class CheckTransfer final : public QObject {
public:
    struct Request {
        QString address;
        bool walk = false;  // resolve the redirections first
        bool fetch = true;  // false: the walk alone, its end in the outcome's address
        int maxHops = 5;
        std::chrono::milliseconds perRequest{std::chrono::seconds(5)};
        // Everything the job does, walk and fetch together.
        std::chrono::milliseconds timeLimit{std::chrono::seconds(15)};
        QString caFile;
        qint64 maxBytes = 1024 * 1024;
    };
    struct Outcome {
        QString address;    // the address fetched, or to fetch (where the walk ended)
        QString walkError;  // the walk failed: nothing was fetched
        FetchResult fetched;
        bool stopped = false;    // stop() came first
        bool outOfTime = false;  // the time limit passed first; the error says so
        // Out of time after the server had answered: it was there, but too slow.
        bool tooSlow = false;
    };

    // Starts at once; done runs on this thread with the outcome.
    CheckTransfer(Request request, std::function<void(const Outcome &)> done);
    ~CheckTransfer() override;
    CheckTransfer(const CheckTransfer &) = delete;
    CheckTransfer &operator=(const CheckTransfer &) = delete;

    // Asks the transfer to stop; done still comes, with stopped set unless the answer
    // was already in.
    void stop() { mStop = true; }

    // The error of a check that ran out of its time before the server answered.
    static QString outOfTimeMessage(std::chrono::milliseconds timeLimit);
    // The error of one that ran out of its time after the server had answered.
    static QString tooSlowMessage(std::chrono::milliseconds timeLimit);

private:
    Outcome run() const;

    const Request mRequest;
    std::function<void(const Outcome &)> mDone;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace Diri
