#include "pdf/rendering/clsRasterizationManagerTimer.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/PictureReuse.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

clsRasterizationManagerTimer::clsRasterizationManagerTimer(Handler handler) : mHandler(std::move(handler))
{
    mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWakeFd < 0)
        throw std::runtime_error("clsRasterizationManagerTimer - no event counter for the results");
    mWatch = std::make_unique<QSocketNotifier>(qintptr(mWakeFd), QSocketNotifier::Read);
    QObject::connect(mWatch.get(), &QSocketNotifier::activated, [this] {
        uint64_t count = 0;
        while (::read(mWakeFd, &count, sizeof count) < 0 && errno == EINTR) {
        }
        processResults();
    });
}

clsRasterizationManagerTimer::~clsRasterizationManagerTimer()
{
    mWatch.reset();
    ::close(mWakeFd);
}

void clsRasterizationManagerTimer::wakeUp()
{
    const uint64_t one = 1;
    while (::write(mWakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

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
        wakeUp();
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
    // Results that come in as fast as they are handled (the all-pages check's counts
    // of small pages) would keep the drain going to the check's end, and the windows
    // would neither paint nor take input meanwhile: after about a frame's time, the
    // rest waits for the next call, behind whatever else the event loop has.
    constexpr auto kLongest = std::chrono::milliseconds(16);
    const auto began = std::chrono::steady_clock::now();
    bool again = false;
    for (;;) {
        clsRasterizationResult result;
        {
            std::lock_guard<std::mutex> l(mLock);
            if (!mQueue.empty() && std::chrono::steady_clock::now() - began > kLongest) {
                ++mPosted;  // stays armed: the call below drains the rest
                again = true;
                break;
            }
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
    // The pair these results replaced has been let go of by now.
    modPictureReuse::letGoUnheld();
    mDraining = false;
    if (again)
        wakeUp();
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
