#pragma once
// The Linux script writer: fills the replacement script for one replacement, saves it
// executable in the update's temporary folder and starts it detached under nohup.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace Diri {

struct LinuxReplacement {
    QString appExecutable;      // the running program's executable file
    qint64 appPid = 0;          // its process, which the script waits for
    QString appVersion;         // the running version text (logged)
    QString newFolder;          // the folder that holds the new version's files
    QString newExecutableName;  // the new executable's name inside newFolder
    QString tempFolder;         // holds the script; removed by it after a replacement
    QString pidFile;            // exists while the program has not finished
    int waitSeconds = 30;       // how long the script waits before it gives up
};

// The template with every value in place. The seven paths and names, the PID and the
// bound fill every occurrence of their placeholders; the manifest's highest index and
// its array lines fill the first occurrence only. Line endings end as single LFs.
QString FillLinuxScript(const QString &scriptTemplate, const LinuxReplacement &replacement,
                        const QStringList &manifest);

// Checks the replacement, writes the script and gives its path, or nothing when the
// write failed (already told to the user). Throws std::runtime_error, with the reason,
// for a replacement it refuses: nothing is written then.
std::optional<QString> WriteLinuxScript(const LinuxReplacement &replacement);

// How the script is started: "/usr/bin/nohup" with the script's path as its one argument.
QString ScriptStarter();
// The same as one shell command line, for the log.
QString StartCommandText(const QString &scriptPath);

// Starts the script detached, its output appended to "diri_updater.log" beside the
// temporary folder. Throws when it cannot be started.
void StartLinuxScript(const QString &scriptPath, const std::optional<QProcessEnvironment> &environment = {});

// WriteLinuxScript, MakeExecutable and StartLinuxScript in turn.
void RunScriptLinux(const LinuxReplacement &replacement,
                    const std::optional<QProcessEnvironment> &environment = {});

}  // namespace Diri
