/*
 * Subscribes itself to the debug log for as long as it lives, gathers the messages under a mutex,
 * and on destruction unsubscribes before putting the global debugging flag back as it was.
 */
#pragma once
// Collects the diagnostic log's lines while a test runs.
#include "foundation/modDebug.h"

#include <QStringList>
#include <mutex>

class LogCapture : public ifDebugReceiver {
public:
    LogCapture()
    {
        mWasOn = modDebug::gDebuggingON.load();
        modDebug::gDebuggingON = true;
        modDebug::subscribe(this);
    }
    ~LogCapture() override
    {
        modDebug::unSubscribe(this);
        modDebug::gDebuggingON = mWasOn;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    void handleMessage(const QString &message) override
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        mLines << message;
    }
    QStringList lines() const
    {
        const std::lock_guard<std::mutex> hold(mMutex);
        return mLines;
    }
    bool contains(const QString &part) const
    {
        // Searches the copy that lines() returns. Holding mMutex here as well would lock it twice
        // on one thread, which std::mutex does not allow.
        for (const QString &l : lines()) {
            if (l.contains(part))
                return true;
        }
        return false;
    }

private:
    mutable std::mutex mMutex;
    QStringList mLines;
    bool mWasOn = true;
};
