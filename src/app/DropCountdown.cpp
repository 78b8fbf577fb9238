/*
 * Counts down on a single-shot QTimer and then calls the stored callback; restart replaces the
 * callback and begins the full period again.
 */
#include "app/DropCountdown.h"

QtDropCountdown::QtDropCountdown()
{
    mTimer.setSingleShot(true);
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
        if (mOnFire)
            mOnFire();
    });
}

void QtDropCountdown::restart(int periodMs, std::function<void()> onFire)
{
    mOnFire = std::move(onFire);
    mTimer.stop();
    mTimer.start(periodMs);
}

void QtDropCountdown::stop()
{
    mTimer.stop();
}

bool QtDropCountdown::isRunning() const
{
    return mTimer.isActive();
}
