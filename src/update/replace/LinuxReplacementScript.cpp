/*
 * Turns a LinuxReplacement into a bash script on disk and starts it as a process that outlives the
 * program. RunScriptLinux drives the steps: WriteLinuxScript checks the request, lists the new
 * version's items and has FillLinuxScript put the values into the template; the saved file is then
 * made executable and StartLinuxScript launches it. A request that fails a check is thrown back
 * through refuse before the script file is written.
 */
#include "LinuxReplacementScript.h"

#include "LinuxScriptTemplate.h"
#include "ScriptFile.h"
#include "ShellWords.h"
#include "foundation/modDebug.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace Diri {
namespace {

[[noreturn]] void refuse(const QString &message) { throw std::runtime_error(message.toStdString()); }

bool holdsControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
           && !name.contains(QLatin1Char('/')) && !holdsControlCharacter(name);
}

// Resolves links and dot parts, so two spellings of one folder compare equal; a path that does not
// exist gives an empty string.
QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

}  // namespace

QString FillLinuxScript(const QString &scriptTemplate, const LinuxReplacement &r, const QStringList &manifest)
{
    const QFileInfo app(r.appExecutable);
    QString text = scriptTemplate;
    text.replace(QStringLiteral("@@APP_NAME@@"), ShellQuote(app.fileName()));
    text.replace(QStringLiteral("@@APP_PARENT@@"), ShellPathQuote(app.absolutePath()));
    text.replace(QStringLiteral("@@APP_VERSION@@"), ShellQuote(r.appVersion));
    text.replace(QStringLiteral("@@NEW_APP_NAME@@"), ShellQuote(r.newExecutableName));
    text.replace(QStringLiteral("@@NEW_APP_PARENT@@"), ShellPathQuote(r.newFolder));
    text.replace(QStringLiteral("@@TEMP_FOLDER@@"), ShellPathQuote(r.tempFolder));
    text.replace(QStringLiteral("@@PID_FILE_PATH@@"), ShellPathQuote(r.pidFile));
    text.replace(QStringLiteral("@@APP_PID@@"), QString::number(r.appPid));
    text.replace(QStringLiteral("@@WAIT_SECONDS@@"), QString::number(r.waitSeconds));
    // The highest index, not the count: three other items give 2, and an empty manifest gives -1.
    text = ReplaceFirst(text, QStringLiteral("@@NEW_APP_OTHER_UB@@"), QString::number(manifest.size() - 1));
    text = ReplaceFirst(text, QStringLiteral("@@NEW_APP_OTHER_ARRAY@@"),
                        ArrayToShellScript(manifest, QStringLiteral("NEW_APP_OTHER_NAME")));
    return ToUnixLineEndings(text);
}

std::optional<QString> WriteLinuxScript(const LinuxReplacement &r)
{
    const QFileInfo app(r.appExecutable);
    if (!app.isFile())
        refuse(QStringLiteral("the running program %1 is not a file").arg(r.appExecutable));
    // The script probes this number with kill -0, where 0 or a negative number would address a
    // process group instead of one process.
    if (r.appPid <= 0)
        refuse(QStringLiteral("the running program's process is not known"));
    if (r.waitSeconds <= 0)
        refuse(QStringLiteral("the script must wait a while for the program to end"));
    if (!QFileInfo(r.newFolder).isDir())
        refuse(QStringLiteral("the new version's folder %1 does not exist").arg(r.newFolder));
    // With one shared folder the script would rename the items aside and then find nothing under
    // their names to move in.
    if (canonical(r.newFolder) == canonical(app.absolutePath()))
        refuse(QStringLiteral("the new version lies in the running program's own folder"));
    if (!isBareName(r.newExecutableName))
        refuse(QStringLiteral("the new executable's name \"%1\" is not a plain file name").arg(r.newExecutableName));
    const QFileInfo newExecutable(QDir(r.newFolder).filePath(r.newExecutableName));
    // isFile follows links, so a link to a program has to be turned away by a test of its own.
    if (!newExecutable.isFile() || newExecutable.isSymLink() || !newExecutable.isExecutable())
        refuse(QStringLiteral("the new version holds no program %1").arg(r.newExecutableName));
    if (!QFileInfo(r.tempFolder).isDir())
        refuse(QStringLiteral("the temporary folder %1 does not exist").arg(r.tempFolder));
    // The line-ending pass would change such a path inside its quotes.
    if (holdsControlCharacter(app.absoluteFilePath() + r.newFolder + r.tempFolder + r.pidFile + r.appVersion))
        refuse(QStringLiteral("a path of the update holds a line break"));

    const QStringList manifest = GetManifest(r.newFolder, r.newExecutableName);
    for (const QString &name : manifest)
        if (holdsControlCharacter(name))
            refuse(QStringLiteral("the new version holds an item whose name has a line break"));

    return SaveScript(FillLinuxScript(LinuxScriptTemplate(), r, manifest), r.tempFolder);
}

QString ScriptStarter() { return QStringLiteral("/usr/bin/nohup"); }

QString StartCommandText(const QString &scriptPath)
{
    return ScriptStarter() + QLatin1Char(' ') + ShellQuote(scriptPath) + QStringLiteral(" &");
}

void StartLinuxScript(const QString &scriptPath, const std::optional<QProcessEnvironment> &environment)
{
    // For a script at /tmp/u/diri_updater.sh the log is /tmp/diri_updater.log, one level above the
    // folder that the script deletes after a replacement.
    const QString logFile = QDir(QFileInfo(QFileInfo(scriptPath).absolutePath()).absolutePath())
                                .filePath(QStringLiteral("diri_updater.log"));
    QProcess process;
    process.setProgram(ScriptStarter());
    process.setArguments({scriptPath});
    process.setWorkingDirectory(QDir::rootPath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(logFile, QIODevice::Append);
    process.setStandardErrorFile(logFile, QIODevice::Append);
    if (environment)
        process.setProcessEnvironment(*environment);
    qint64 pid = 0;
    // Success here means that nohup was started; if nohup then cannot run the script, its message
    // goes to the log file and nothing is thrown.
    if (!process.startDetached(&pid))
        refuse(QStringLiteral("cannot start %1: %2").arg(StartCommandText(scriptPath), process.errorString()));
    modDebug::debug(QStringLiteral("UpdateInitiater.RunScriptLinux - started %1 as process %2")
                        .arg(StartCommandText(scriptPath))
                        .arg(pid));
}

void RunScriptLinux(const LinuxReplacement &replacement, const std::optional<QProcessEnvironment> &environment)
{
    const std::optional<QString> script = WriteLinuxScript(replacement);
    if (!script)
        return;
    // Has to come before the start, because nohup executes the file itself instead of passing it
    // to a shell as an argument.
    MakeExecutable(*script);
    StartLinuxScript(*script, environment);
}

}  // namespace Diri
