#pragma once
// The update window's picture transfers: at most one for each update, each on a
// thread of its own (CheckTransfer: the walk and the fetch within one time limit), so
// that neither a slow server nor the window's close waits on the main thread. A
// picture that came and decodes within the limits is handed over on the main thread;
// a failure is logged and hands over nothing. stopAll() and the destructor stop every
// transfer; the destructor waits for their threads (a moment: libcurl looks at the
// stop while it waits), and nothing is handed over afterwards. Main thread only.
#include "update/window/DiriPictures.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

namespace Diri {

class UpdateInformation;

class PictureFetches {
public:
    using Arrived = std::function<void(const std::shared_ptr<UpdateInformation> &update, const QImage &picture)>;

    explicit PictureFetches(Arrived arrived);
    ~PictureFetches();
    PictureFetches(const PictureFetches &) = delete;
    PictureFetches &operator=(const PictureFetches &) = delete;

    // Starts fetching the picture at the update's ImageURL, unless a fetch for the
    // update is under way.
    void fetch(const std::shared_ptr<UpdateInformation> &update, const PictureSource &source);
    bool isFetching(const UpdateInformation &update) const;
    bool isFetching() const { return !mFetches.empty(); }
    // Asks every transfer to stop; none hands anything over afterwards.
    void stopAll();

private:
    struct Fetch {
        quint64 serial = 0;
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
