#include "pdf/rendering/clsRasterizationManagerTimer.h"

#include "foundation/modDebug.h"

#include <QMetaObject>
#include <exception>

clsRasterizationManagerTimer::clsRasterizationManagerTimer(Handler handler)
    : mHandler(std::move(handler)), mReceiver(std::make_unique<QObject>())
{
}

clsRasterizationManagerTimer::~clsRasterizationManagerTimer() = default;

void clsRasterizationManagerTimer::picReady(const clsRasterizationResult &result)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> l(mLock);
        mQueue.push_back(result);
        if (!mArmed) {
            mArmed = true;
            ++mPosted;
            post = true;
        }
    }
    if (post)
        QMetaObject::invokeMethod(mReceiver.get(), [this] { processResults(); }, Qt::QueuedConnection);
}

void clsRasterizationManagerTimer::processResults()
{
    if (mDraining)
        return;
    mDraining = true;
    if (mDrainStart) {
        try {
            mDrainStart();
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsRasterizationManagerTimer.Action - ") + QString::fromUtf8(e.what()));
        }
    }
    for (;;) {
        clsRasterizationResult result;
        {
            std::lock_guard<std::mutex> l(mLock);
            if (mQueue.empty()) {
                // Switched off under the lock that picReady takes: a result handed in
                // after this look arms a new call.
                mArmed = false;
                break;
            }
            result = std::move(mQueue.front());
            mQueue.pop_front();
        }
        try {
            if (mHandler)
                mHandler(result);
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsRasterizationManagerTimer.Action - ") + QString::fromUtf8(e.what()));
        } catch (...) {
            modDebug::debug(QStringLiteral("clsRasterizationManagerTimer.Action - unknown failure"));
        }
    }
    mDraining = false;
}

bool clsRasterizationManagerTimer::isArmed() const
{
    std::lock_guard<std::mutex> l(mLock);
    return mArmed;
}

size_t clsRasterizationManagerTimer::pending() const
{
    std::lock_guard<std::mutex> l(mLock);
    return mQueue.size();
}

quint64 clsRasterizationManagerTimer::postedCalls() const
{
    std::lock_guard<std::mutex> l(mLock);
    return mPosted;
}
