/*
 * Subscribes to the debug log on construction and stores its lines for a test to search, so it
 * must be created before the code whose messages matter.
 */
#pragma once
// Collects the diagnostic log's lines while it lives.
#include "foundation/modDebug.h"

#include <QStringList>
#include <mutex>

class LogCatcher : public ifDebugReceiver {
public:
    LogCatcher()
    {
        // Turns logging on and remembers the earlier setting for the destructor to restore.
        mWasOn = modDebug::gDebuggingON.exchange(true);
        modDebug::subscribe(this);
    }
    ~LogCatcher() override
    {
        modDebug::unSubscribe(this);
        modDebug::gDebuggingON = mWasOn;
    }
    void handleMessage(const QString &message) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines << message;
    }
    QStringList lines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Returns a copy, so the searches below run without holding the lock.
        return mLines;
    }
    bool has(const QString &line) { return lines().contains(line); }
    bool hasPart(const QString &part)
    {
        for (const QString &l : lines())
            if (l.contains(part))
                return true;
        return false;
    }

private:
    std::mutex mMutex;
    QStringList mLines;
    bool mWasOn = true;
};
