#pragma once
// The real quorvel, started as a new user would start it: its own home, XDG folders and
// runtime folder inside the run's scratch folder, on the run's own display. Its output
// goes to quorvel.log there.
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace e2e {

class XvfbDisplay;

class ProgramUnderTest {
public:
    ProgramUnderTest(const XvfbDisplay &display, const QString &folder);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest &) = delete;
    ProgramUnderTest &operator=(const ProgramUnderTest &) = delete;

    // environment: added to or replacing the defaults; an empty value removes the variable.
    // By default QUORVEL_TEST=1 (no splash wait, alerts logged rather than shown).
    // Once the program has ended it may be started again: the home folder stays.
    bool start(const QStringList &arguments, const QMap<QString, QString> &environment = {});
    bool isRunning() const { return mProcess.state() != QProcess::NotRunning; }
    // The exit code once the program ended by itself within timeoutMs, else nothing.
    std::optional<int> waitForExit(int timeoutMs);
    void stop();
    // Sends the signal to the program alone (SIGKILL: a crash, nothing cleaned up)
    // and waits until it has ended; false when it was not running or did not end.
    bool kill(int signal, int timeoutMs = 5000);
    // Holds the program where it is (SIGSTOP) and lets it go on (SIGCONT); false when it
    // is not running.
    bool pause();
    bool resume();

    QString home() const { return mHome; }
    // The running program's process (0 when none) and the environment it was given:
    // what a helper that outlives it (an update script) starts the next copy with.
    qint64 processId() const { return mProcess.processId(); }
    QProcessEnvironment environment() const { return mProcess.processEnvironment(); }
    QString output() const;  // everything the program printed so far
    QString error() const { return mError; }

    static QString executable();  // quorvel beside the test program
    // Another program file to start (an installed copy, a link to it).
    void setExecutable(const QString &path) { mExecutable = path; }

private:
    const XvfbDisplay &mDisplay;
    QString mFolder;
    QString mHome;
    QString mError;
    QString mExecutable = executable();
    QProcess mProcess;
    bool mStarted = false;
};

}  // namespace e2e
