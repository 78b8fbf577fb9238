#pragma once
// Stands for one unpacked new version of the program: its explicit run step writes the
// replacement script into a new temporary folder of this user's and starts it; the
// script puts the new version in the running program's place once the program has
// ended. It runs at most once, and never from the destructor (no dialog there).
#include <QString>

#include <functional>

namespace Diri {

class UpdateInitiater {
public:
    // Is given the temporary folder and the PID file; throws with a message on failure.
    using ScriptWriter = std::function<void(const QString &temporaryFolder, const QString &pidFile)>;

    // appVersion: the running version text, which the script logs.
    explicit UpdateInitiater(QString appVersion = {});

    // The folder that holds the new version's files; empty: nothing to replace.
    QString ReplacementAppFolder;
    // The new executable's file name inside it.
    QString ReplacementExecutableName;

    void Cancel() { ReplacementAppFolder.clear(); }
    // The hand-over (what releasing the initiator does): once, and only when armed.
    void Run();

    // The platform's writer by default; tests give their own.
    void setScriptWriter(ScriptWriter writer) { mWriter = std::move(writer); }
    // How long the script waits for the program to end.
    void setWaitSeconds(int seconds) { mWaitSeconds = seconds; }

    QString appExecutableName() const { return mAppExectuableName; }
    QString appExecutableParent() const { return mAppExectuableParent; }

private:
    void RunScript();
    void RunScriptLinux(const QString &temporaryFolder, const QString &pidFile) const;

    QString mAppExectuableName;
    QString mAppExectuableParent;
    QString mAppVersion;
    int mWaitSeconds = 30;
    bool mRan = false;
    ScriptWriter mWriter;
};

}  // namespace Diri
