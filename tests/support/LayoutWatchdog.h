#pragma once
// A hostile page's layout that a fault lets run on would hold its test for minutes:
// while one of these lives, the thread that made it may spend at most `seconds` of
// its own CPU time, or the test program stops at once, saying which case ran over.
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace support {

class LayoutWatchdog {
public:
    explicit LayoutWatchdog(std::string what, double seconds = 10) : mWhat(std::move(what)), mLimit(seconds)
    {
        pthread_getcpuclockid(pthread_self(), &mClock);
        mStart = now();
        mThread = std::thread([this] { watch(); });
    }
    ~LayoutWatchdog()
    {
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    LayoutWatchdog(const LayoutWatchdog &) = delete;
    LayoutWatchdog &operator=(const LayoutWatchdog &) = delete;

private:
    double now() const
    {
        timespec t{};
        clock_gettime(mClock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }
    void watch()
    {
        std::unique_lock lock(mMutex);
        while (!mWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return mDone; })) {
            if (now() - mStart > mLimit) {
                std::fprintf(stderr, "LayoutWatchdog - %s: still laying out after %.0f s of CPU time\n",
                             mWhat.c_str(), mLimit);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    const std::string mWhat;
    const double mLimit;
    clockid_t mClock{};
    double mStart = 0;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mDone = false;
    std::thread mThread;
};

}  // namespace support
