#pragma once
// The update window's transfers for its updates (an update's picture, the page of its
// release notes): at most one of each kind for each update, each on a thread of its
// own (CheckTransfer: the walk and the fetch within one time limit), so that neither a
// slow server nor the window's close waits on the main thread. Each ended transfer's
// outcome is handed over on the main thread, once; stopAll() and the destructor stop
// every transfer, and nothing is handed over afterwards. The destructor waits for
// their threads (a moment: libcurl looks at the stop while it waits). Main thread only.
#include "update/DiriCheckTransfer.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace Diri {

class UpdateInformation;

// Whom an update's transfers trust and how long they may take.
struct UpdateFetchSource {
    QString caFile;          // the authorities to trust instead of the system's
    int timeoutSeconds = 5;  // each request
    // The walk and the fetch together, as for the update check.
    std::chrono::milliseconds timeLimit{std::chrono::seconds(15)};
};

// The transfer of what lies at address: its redirections (at most five) walked, then
// at most maxBytes fetched.
CheckTransfer::Request UpdateFetchRequest(const QString &address, const UpdateFetchSource &source, qint64 maxBytes);

class UpdateFetches {
public:
    enum class Kind { Picture, Notes };
    using Arrived = std::function<void(Kind kind, const std::shared_ptr<UpdateInformation> &update,
                                       const CheckTransfer::Outcome &outcome)>;

    explicit UpdateFetches(Arrived arrived);
    ~UpdateFetches();
    UpdateFetches(const UpdateFetches &) = delete;
    UpdateFetches &operator=(const UpdateFetches &) = delete;

    // Starts the transfer of the kind for the update, unless one is under way.
    void fetch(Kind kind, const std::shared_ptr<UpdateInformation> &update, CheckTransfer::Request request);
    bool isFetching(Kind kind, const UpdateInformation &update) const;
    bool isFetching(Kind kind) const;
    // Asks every transfer to stop; none hands anything over afterwards.
    void stopAll();

private:
    struct Fetch {
        quint64 serial = 0;
        Kind kind = Kind::Picture;
        std::shared_ptr<UpdateInformation> update;
        std::unique_ptr<CheckTransfer> transfer;
    };
    void ended(quint64 serial, const CheckTransfer::Outcome &outcome);

    Arrived mArrived;
    std::vector<Fetch> mFetches;
    // Transfers that told their end from their own call: they go at the next end.
    std::vector<std::unique_ptr<CheckTransfer>> mSpent;
    quint64 mSerial = 0;
    bool mStopped = false;
};

}  // namespace Diri
