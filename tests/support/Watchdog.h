#pragma once
// Bounds for a test that waits on another thread, so that what never comes fails the
// test in seconds instead of hanging it until the run's time-out kills the program
// (and every case after it with it).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// Polls without an event loop; false once `patience` has passed without the
// condition holding.
inline bool pollUntil(const std::function<bool()> &condition, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Watches a wait for as long as it lives. Should it live past `patience`, the test
// fails naming what it waited for and `release` runs (a stop, a server's answers let
// go: whatever lets the waiting thread end, so the test ends as any failing one).
// Should the test still not end a while after that, nothing can end it: the program
// exits, rather than hang.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::milliseconds patience, std::function<void()> release = {})
        : mWhat(std::move(what)), mRelease(std::move(release)), mThread([this, patience] { watch(patience); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            mEnded = true;
        }
        mChanged.notify_all();
        mThread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The wait outlived its patience.
    bool fired() const { return mFired.load(); }

    // How long a released wait may take to end before the program gives up on it.
    static constexpr std::chrono::seconds kAfterRelease{10};

private:
    void watch(std::chrono::milliseconds patience)
    {
        std::unique_lock<std::mutex> l(mLock);
        if (mChanged.wait_for(l, patience, [this] { return mEnded; }))
            return;
        mFired = true;
        ADD_FAILURE() << mWhat << " did not come within " << patience.count() << " ms";
        if (mRelease) {
            l.unlock();
            mRelease();
            l.lock();
        }
        if (mChanged.wait_for(l, kAfterRelease, [this] { return mEnded; }))
            return;
        std::fprintf(stderr, "%s never came, and the wait cannot be ended: the test program stops\n", mWhat.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    const std::string mWhat;
    const std::function<void()> mRelease;
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mEnded = false;
    std::atomic<bool> mFired{false};
    std::thread mThread;  // last: it reads the members above
};

}  // namespace testsupport
