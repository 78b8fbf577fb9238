/*
 * Runs helper programs in sessions of their own and stops them by process group. runTool ties the
 * parts together: it detaches the process, starts it, waits for it and, when the time is up, has
 * stopProcessGroup end the whole group. Failures come back in the ToolResult; nothing here throws
 * or fails a test itself.
 */
#include "ChildProcess.h"

#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace e2e {

void detachFromRunner(QProcess &process)
{
    // Read before the fork, since getpid() in the child would give the child's own id.
    const pid_t runner = ::getpid();
    process.setChildProcessModifier([runner] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The runner may have died between fork and prctl: then nobody would stop us.
        if (::getppid() != runner)
            ::_exit(127);
    });
}

void stopProcessGroup(QProcess &process, int graceMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const qint64 group = process.processId();
    // kill(-1) would reach every process we may signal, and kill(0) our own group.
    if (group <= 1)
        return;
    ::kill(-static_cast<pid_t>(group), SIGTERM);
    if (process.waitForFinished(graceMs))
        return;
    if (process.state() != QProcess::NotRunning)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
    process.waitForFinished(graceMs);
}

ToolResult runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs)
{
    ToolResult result;
    QProcess process;
    process.setProcessEnvironment(env);
    detachFromRunner(process);
    process.start(program, args);
    if (!process.waitForStarted(timeoutMs)) {
        result.err = program + ": " + process.errorString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        stopProcessGroup(process, 500);
        result.err = program + " " + args.join(' ') + ": no answer within " + QString::number(timeoutMs) + " ms";
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A tool ended by a signal gets -1, so ok stays false for it too.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.ok = result.exitCode == 0;
    return result;
}

QStringList missingTools()
{
    QStringList missing;
    for (const char *tool : {"Xvfb", "xdotool", "import", "xclip"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    return missing;
}

}  // namespace e2e
