#include "windows/diagnostics/clsDebugMessageQueue.h"

#include <utility>

bool clsDebugMessageQueue::append(const QString &message)
{
    const std::lock_guard<std::mutex> hold(mLock);
    mWaiting.append(message);
    return !std::exchange(mArmed, true);
}

QStringList clsDebugMessageQueue::takeAll()
{
    const std::lock_guard<std::mutex> hold(mLock);
    if (mWaiting.isEmpty()) {
        mArmed = false;
        return {};
    }
    return std::exchange(mWaiting, std::exchange(mSpare, QStringList()));
}

void clsDebugMessageQueue::giveBack(QStringList &&shown)
{
    shown.clear();  // keeps the room; the texts go outside the lock
    const std::lock_guard<std::mutex> hold(mLock);
    if (shown.capacity() > mSpare.capacity())
        mSpare = std::move(shown);
}

bool clsDebugMessageQueue::armed() const
{
    const std::lock_guard<std::mutex> hold(mLock);
    return mArmed;
}
