#pragma once
// Pings a window as a window manager does (_NET_WM_PING) and times each answer: the
// program answers from its event loop on the main thread, so the longest wait is how
// long the main thread was away. One ping is out at a time, one every kEveryMs.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace e2e {

class WindowPings {
public:
    static constexpr int kEveryMs = 100;
    // display: ":N"; cookie: the server's MIT-MAGIC-COOKIE-1; window: the X window id.
    WindowPings(const QString &display, const QByteArray &cookie, quint32 window);
    ~WindowPings();  // stops pinging
    WindowPings(const WindowPings &) = delete;
    WindowPings &operator=(const WindowPings &) = delete;

    bool connected() const { return mConnected; }
    // The longest wait for an answer so far, the one still out included.
    int longestMs() const;
    int answered() const { return mAnswered; }

private:
    std::atomic<bool> mConnected{false}, mStop{false};
    std::atomic<int> mLongestMs{0}, mAnswered{0};
    std::atomic<qint64> mOutSinceMs{-1};  // when the ping still out was sent (steady clock), -1: none
    std::thread mThread;
};

}  // namespace e2e
