#pragma once
// Starting the helper programs of an end-to-end run (the X server, the program under
// test, xdotool and friends) so that none of them can outlive the test program.
#include "Patience.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

// How long a wait for the program under test may last: longer in a sanitizer's build,
// whose program runs several times slower, and on a machine crowded now
// (tests/support/Patience.h). A wait that must end sooner in the plain build still does.
inline int patient(int timeoutMs) { return int(testsupport::patient(std::chrono::milliseconds(timeoutMs)).count()); }

// Gives the child its own session (so its process group can be signalled without
// touching the test runner) and has the kernel kill it when the test program dies,
// even by SIGKILL from a ctest timeout. Call before QProcess::start.
void detachFromRunner(QProcess &process);

// Signals a detached child's whole process group: SIGTERM, then SIGKILL after
// graceMs. Only the group of this QProcess is touched, and only while it runs.
void stopProcessGroup(QProcess &process, int graceMs = 2000);

struct ToolResult {
    bool ok = false;  // started, finished within the time, exit status 0
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs a short helper (xdotool, import, xclip) to its end, killing it after timeoutMs.
ToolResult runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                   int timeoutMs = 5000);

// The programs a run needs; empty when all are installed, else the missing ones.
QStringList missingTools();

}  // namespace e2e
