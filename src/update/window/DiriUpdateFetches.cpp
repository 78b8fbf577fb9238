/*
 * Runs the picture and notes transfers of updates and passes each outcome on undecided, failures
 * included, for the receiver to judge. fetch() lists a transfer under a fresh serial, and ended()
 * looks it up by that serial, unlists it and calls mArrived. After stopAll() ended transfers still
 * leave the list, but nothing is passed on or started.
 */
#include "update/window/DiriUpdateFetches.h"

#include <algorithm>

namespace Diri {

CheckTransfer::Request UpdateFetchRequest(const QString &address, const UpdateFetchSource &source, qint64 maxBytes)
{
    CheckTransfer::Request request;
    request.address = address;
    request.walk = true;
    request.maxHops = 5;
    // A timeout of zero or less becomes one second.
    request.perRequest = std::chrono::seconds(std::max(1, source.timeoutSeconds));
    request.timeLimit = source.timeLimit;
    request.caFile = source.caFile;
    request.maxBytes = maxBytes;
    return request;
}

UpdateFetches::UpdateFetches(Arrived arrived) : mArrived(std::move(arrived)) {}

UpdateFetches::~UpdateFetches()
{
    // All of them told first: their threads end side by side, not one after another.
    stopAll();
    mFetches.clear();
    mSpent.clear();
}

void UpdateFetches::fetch(Kind kind, const std::shared_ptr<UpdateInformation> &update, CheckTransfer::Request request)
{
    // A picture and a notes transfer may run side by side for one update; only a second of the
    // same kind is dropped.
    if (!update || mStopped || isFetching(kind, *update))
        return;
    Fetch fetch;
    fetch.serial = ++mSerial;
    fetch.kind = kind;
    fetch.update = update;
    fetch.transfer = std::make_unique<CheckTransfer>(
        std::move(request),
        [this, serial = fetch.serial](const CheckTransfer::Outcome &outcome) { ended(serial, outcome); });
    mFetches.push_back(std::move(fetch));
}

bool UpdateFetches::isFetching(Kind kind, const UpdateInformation &update) const
{
    // Compares the object itself, not its content. The entry's shared_ptr keeps the update alive,
    // so its address cannot pass to another update while listed.
    return std::any_of(mFetches.cbegin(), mFetches.cend(),
                       [&](const Fetch &f) { return f.kind == kind && f.update.get() == &update; });
}

bool UpdateFetches::isFetching(Kind kind) const
{
    return std::any_of(mFetches.cbegin(), mFetches.cend(), [kind](const Fetch &f) { return f.kind == kind; });
}

void UpdateFetches::stopAll()
{
    mStopped = true;
    for (const Fetch &f : mFetches)
        f.transfer->stop();
}

void UpdateFetches::ended(quint64 serial, const CheckTransfer::Outcome &outcome)
{
    const auto it =
        std::find_if(mFetches.begin(), mFetches.end(), [serial](const Fetch &f) { return f.serial == serial; });
    if (it == mFetches.end())
        return;
    mSpent.clear();
    // Parked because its own callback is still running, and outcome is still needed for the
    // hand-over below.
    mSpent.push_back(std::move(it->transfer));
    // Kind and update are taken out first, as erase() invalidates the iterator; with the entry
    // gone, mArrived may call fetch() again for the same update.
    const Kind kind = it->kind;
    const std::shared_ptr<UpdateInformation> update = std::move(it->update);
    mFetches.erase(it);
    if (!mStopped && mArrived)
        mArrived(kind, update, outcome);
}

}  // namespace Diri
