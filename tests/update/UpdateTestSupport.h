#pragma once
// What the update tests share: a log catcher, an application role with the version
// record and the updater folder, and a checker whose run answers a given result.
#include "foundation/modDebug.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/DiriUpdateChecker.h"

#include <QStringList>
#include <mutex>

namespace updatetest {

class LogCatcher final : public ifDebugReceiver {
public:
    LogCatcher()
    {
        modDebug::gDebuggingON = true;
        modDebug::subscribe(this);
    }
    ~LogCatcher() override { modDebug::unSubscribe(this); }
    void handleMessage(const QString &message) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mLines.append(message);
    }
    QStringList lines()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }
    void clear()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    std::mutex mMutex;
    QStringList mLines;
};

class FakeApp : public ifApplicationRole {
public:
    QString folder;
    QStringList floaters;
    QString appShortVersion() override { return QStringLiteral("4.0.47.0"); }
    QString appPrefFolder() override { return folder; }
    void showHideFloaters(bool show) override { floaters.append(show ? "show" : "hide"); }
};

// A checker whose run leaves the result it is given and counts the runs.
class ScriptedChecker : public Diri::UpdateChecker {
public:
    explicit ScriptedChecker(const QString &folder, qint64 answer = kNoUpdate)
        : Diri::UpdateChecker(folder, QStringLiteral("Diri_Preferences")), result(answer)
    {
    }
    void Execute() override
    {
        ++runs;
        setResult(result);
    }
    qint64 result;
    int runs = 0;
};

}  // namespace updatetest
