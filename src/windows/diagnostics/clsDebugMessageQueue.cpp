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
    if (mWaiting.isEmpty())
        mArmed = false;
    return std::exchange(mWaiting, QStringList());
}

bool clsDebugMessageQueue::armed() const
{
    const std::lock_guard<std::mutex> hold(mLock);
    return mArmed;
}
