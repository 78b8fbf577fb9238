#pragma once
#include <QTimer>
#include <functional>

// The restartable single-shot countdown of the file-drop timer. Kept behind an
// interface so tests drive time by hand instead of waiting on a real clock.
class DropCountdown {
public:
    virtual ~DropCountdown() = default;
    // Starts (or restarts) the countdown; onFire runs once when it ends.
    virtual void restart(int periodMs, std::function<void()> onFire) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The countdown on the event loop's clock.
class QtDropCountdown final : public DropCountdown {
public:
    QtDropCountdown();
    void restart(int periodMs, std::function<void()> onFire) override;
    void stop() override;
    bool isRunning() const override;

private:
    QTimer mTimer;
    std::function<void()> mOnFire;
};
