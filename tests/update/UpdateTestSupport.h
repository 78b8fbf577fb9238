#pragma once
// What the update tests share: a log catcher, an application role with the version
// record and the updater folder, a checker whose run answers a given result, a
// checker aimed at a test server, and the entries of an update list.
#include "foundation/modDebug.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/DiriUpdateChecker.h"
#include "update/DiriUpdateInformation.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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

// Runs work, which should end a transfer that nothing but its stop can end (a server
// that holds its answers). Should it not return within patience, rescue runs on
// another thread (the server lets its answers go, so that the transfer ends on its
// own and work returns). True when work returned without the rescue: the stop ended it.
// A transfer looks at its stop at least once a second (libcurl's progress call), so a
// few seconds tell a stop from a wait, and a destructor that waits fails in seconds.
inline bool endsWithoutRescue(const std::function<void()> &work, const std::function<void()> &rescue,
                              std::chrono::milliseconds patience = std::chrono::seconds(5))
{
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    std::atomic<bool> rescued{false};
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, patience, [&] { return returned; })) {
            rescued = true;
            rescue();
        }
    });
    work();
    {
        const std::lock_guard lock(mutex);
        returned = true;
    }
    changed.notify_all();
    watch.join();
    return !rescued;
}

class FakeApp : public ifApplicationRole {
public:
    QString folder;
    QStringList floaters;
    QString appShortVersion() override { return QStringLiteral("4.0.47.0"); }
    QString appPrefFolder() override { return folder; }
    void showHideFloaters(bool show) override { floaters.append(show ? "show" : "hide"); }
};

// A checker whose run ends at once with the result it is given (a run given up
// for the reason given) and counts the runs.
class ScriptedChecker : public Diri::UpdateChecker {
public:
    explicit ScriptedChecker(const QString &folder, qint64 answer = kNoUpdate, GaveUp why = GaveUp::UserChoseLater)
        : Diri::UpdateChecker(folder, QStringLiteral("Diri_Preferences")), result(answer), reason(why)
    {
    }
    void Execute() override
    {
        ++runs;
        if (result == kErrorGaveUp)
            giveUp(reason);
        else
            setResult(result);
        endRun();
    }
    qint64 result;
    GaveUp reason;
    int runs = 0;
};

// A checker in folder that asks address for a packet signed with the key (hex),
// trusting caFile, walks the redirections, may show every dialog, and hands the
// versions it would offer to handedOn instead of a window.
inline std::unique_ptr<Diri::UpdateChecker> serverChecker(const QString &folder, const QString &address,
                                                          const QString &key, const QString &caFile,
                                                          QStringList &handedOn)
{
    auto checker = std::make_unique<Diri::UpdateChecker>(folder, QStringLiteral("Diri_Preferences"));
    checker->UpdateURL = address;
    checker->ServerPublicRSAKey = key;
    checker->CAFile = caFile;
    checker->AllowRedirection = true;
    checker->AllowedInteraction = 0xFFFF;
    checker->ChooseUpdate = [&handedOn](Diri::UpdateChecker &, Diri::UpdateList &list) {
        for (const auto &u : list)
            handedOn.append(u->Version);
    };
    return checker;
}

// One update of a list: this platform's binary unless linux is false, a minimum
// version when given.
inline QByteArray entry(const QString &version, const QString &minimum = {}, bool linux = true)
{
    QByteArray e = "{\"AppName\": \"Quorvel\", \"Version\": \"" + version.toUtf8() + "\"";
    if (!minimum.isEmpty())
        e += ", \"MinimumRequiredVersion\": \"" + minimum.toUtf8() + "\"";
    if (linux)
        e += ", \"LinuxBinary64bit\": {\"URL\": \"https://example.org/q.tgz\", \"Hash\": \"EF\", "
             "\"ExecutableName\": \"quorvel\"}";
    return e + "}";
}

}  // namespace updatetest
