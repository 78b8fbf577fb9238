/*
 * Runs the program as a child process with a home of its own under the run's folder and an
 * environment built from nothing, so that the user's settings do not reach it. A start prepares
 * the folders, the environment and the log file before launching. The other methods then wait for
 * the process, signal it or read its log, and destruction stops it.
 */
#include "ProgramUnderTest.h"

#include "ChildProcess.h"
#include "XvfbDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>

namespace e2e {

ProgramUnderTest::ProgramUnderTest(const XvfbDisplay &display, const QString &folder)
    : mDisplay(display), mFolder(folder), mHome(QDir(folder).filePath("home"))
{
}

ProgramUnderTest::~ProgramUnderTest() { stop(); }

QString ProgramUnderTest::executable()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("quorvel");
}

bool ProgramUnderTest::start(const QStringList &arguments, const QMap<QString, QString> &environment)
{
    if (isRunning()) {
        mError = "the program is running already";
        return false;
    }
    const QDir home(mHome);
    const QString runtime = home.filePath(".runtime");
    // The XDG rules ask that the runtime folder be open to its owner alone.
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner)) {
        mError = "cannot make " + runtime;
        return false;
    }
    QProcessEnvironment env;
    // Only the search path and the sanitizers' options are carried over from the test's own
    // environment.
    for (const char *keep : {"PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(keep, qEnvironmentVariable(keep));
    env.insert("LANG", "C.UTF-8");
    env.insert("HOME", mHome);
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QUORVEL_TEST", "1");
    mDisplay.addTo(env);
    // Applied last, so a caller can replace any setting above. An empty value removes one:
    // QUORVEL_TEST given as "" is not set at all.
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    mProcess.setProcessEnvironment(env);
    mProcess.setWorkingDirectory(mFolder);
    mProcess.setProcessChannelMode(QProcess::MergedChannels);
    // A second start in the same run adds to the first one's output.
    mProcess.setStandardOutputFile(QDir(mFolder).filePath("quorvel.log"), QIODevice::Append);
    detachFromRunner(mProcess);
    mProcess.start(mExecutable, arguments);
    if (!mProcess.waitForStarted(5000)) {
        mError = mExecutable + ": " + mProcess.errorString();
        return false;
    }
    mStarted = true;
    return true;
}

std::optional<int> ProgramUnderTest::waitForExit(int timeoutMs)
{
    // Nothing when the program never started or is still running at the end of the wait. A program
    // that has already ended gives its result at once, with -1 standing for a crash.
    if (!mStarted || (isRunning() && !mProcess.waitForFinished(patient(timeoutMs))))
        return std::nullopt;
    if (mProcess.exitStatus() != QProcess::NormalExit)
        return -1;
    return mProcess.exitCode();
}

void ProgramUnderTest::stop() { stopProcessGroup(mProcess); }

bool ProgramUnderTest::kill(int signal, int timeoutMs)
{
    // A pid of 0 would signal the test's own process group, and 1 is init, so neither may reach
    // kill.
    if (!isRunning() || mProcess.processId() <= 1)
        return false;
    ::kill(static_cast<pid_t>(mProcess.processId()), signal);
    // True only if the process ended in time, so a signal the program survives gives false.
    return mProcess.waitForFinished(timeoutMs);
}

bool ProgramUnderTest::pause()
{
    // SIGSTOP cannot be caught or ignored. The process still counts as running while held, which
    // lets resume pass the same check.
    return isRunning() && mProcess.processId() > 1 && ::kill(static_cast<pid_t>(mProcess.processId()), SIGSTOP) == 0;
}

bool ProgramUnderTest::resume()
{
    return isRunning() && mProcess.processId() > 1 && ::kill(static_cast<pid_t>(mProcess.processId()), SIGCONT) == 0;
}

QString ProgramUnderTest::output() const
{
    // Read from the file afresh each time, so it also works while the program runs; empty when
    // there is no log to open.
    QFile log(QDir(mFolder).filePath("quorvel.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

}  // namespace e2e
