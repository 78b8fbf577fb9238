/*
 * Keeps the running picture transfers in a list and hands each decoded picture to the owner's
 * callback. fetch() adds an entry under a fresh serial, and ended() finds it again by that serial,
 * removes it and decodes the outcome. Once stopAll() has set mStopped it stays set, so no later
 * fetch starts.
 */
#include "update/window/DiriPictureFetches.h"

#include "update/DiriUpdateInformation.h"

#include <algorithm>

namespace Diri {

PictureFetches::PictureFetches(Arrived arrived) : mArrived(std::move(arrived)) {}

PictureFetches::~PictureFetches()
{
    // All of them told first: their threads end side by side, not one after another.
    stopAll();
    mFetches.clear();
    mSpent.clear();
}

void PictureFetches::fetch(const std::shared_ptr<UpdateInformation> &update, const PictureSource &source)
{
    if (!update || mStopped || isFetching(*update))
        return;
    const QString address = update->ImageURL.trimmed();
    if (address.isEmpty())
        return;
    Fetch fetch;
    // The callback holds this number rather than a pointer to the entry, since the vector moves
    // its entries when it grows or erases.
    fetch.serial = ++mSerial;
    fetch.update = update;
    fetch.transfer = std::make_unique<CheckTransfer>(
        PictureRequest(address, source),
        [this, serial = fetch.serial](const CheckTransfer::Outcome &outcome) { ended(serial, outcome); });
    mFetches.push_back(std::move(fetch));
}

bool PictureFetches::isFetching(const UpdateInformation &update) const
{
    return std::any_of(mFetches.cbegin(), mFetches.cend(), [&](const Fetch &f) { return f.update.get() == &update; });
}

void PictureFetches::stopAll()
{
    mStopped = true;
    for (const Fetch &f : mFetches)
        f.transfer->stop();
}

void PictureFetches::ended(quint64 serial, const CheckTransfer::Outcome &outcome)
{
    const auto it =
        std::find_if(mFetches.begin(), mFetches.end(), [serial](const Fetch &f) { return f.serial == serial; });
    if (it == mFetches.end())
        return;
    // This runs inside the ending transfer's own callback, so that transfer is parked, not
    // destroyed; the one parked before it can go now.
    mSpent.clear();
    mSpent.push_back(std::move(it->transfer));
    const std::shared_ptr<UpdateInformation> update = std::move(it->update);
    // Erased before the hand-over, so the callback already sees this update as not fetching and
    // may start another fetch for it.
    mFetches.erase(it);
    if (mStopped)
        return;
    const QImage picture = PictureOf(outcome);
    if (!picture.isNull() && mArrived)
        mArrived(update, picture);
}

}  // namespace Diri
