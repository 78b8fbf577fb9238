#include "UpdateInitiater.h"

#include "LinuxReplacementScript.h"
#include "UpdateFolders.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace Diri {

UpdateInitiater::UpdateInitiater(QString appVersion) : mAppVersion(std::move(appVersion))
{
    if (!QCoreApplication::instance()) {
        modV4Globals::showMessageBox(QStringLiteral("APP IS NILL !!!!!"));
        return;
    }
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    mAppExectuableParent = executable.absolutePath();
    mAppExectuableName = executable.fileName();
}

void UpdateInitiater::Run()
{
    if (mRan)
        return;
    mRan = true;
    RunScript();
}

void UpdateInitiater::RunScript()
{
    QString pidFile;
    try {
        const QFileInfo folder(ReplacementAppFolder);
        if (ReplacementAppFolder.isEmpty() || (!folder.exists() && !folder.isSymLink())) {
            ReplacementAppFolder.clear();
            return;
        }
        const QString temporaryFolder = NewUpdateTemporaryFolder();
        pidFile = NewPidFile(QCoreApplication::applicationPid());
        if (mWriter)
            mWriter(temporaryFolder, pidFile);
        else
            RunScriptLinux(temporaryFolder, pidFile);
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        modDebug::debug("UpdateInitiater.RunScript - " + why);
        modV4Globals::showMessageBox(QStringLiteral("Could not complete update - ") + why);
    }
    // The script also waits for the process itself, so the file may go now.
    if (!pidFile.isEmpty() && !QFile::remove(pidFile))
        modDebug::debug("UpdateInitiater.RunScript - cannot delete the PID file " + pidFile);
}

void UpdateInitiater::RunScriptLinux(const QString &temporaryFolder, const QString &pidFile) const
{
    if (!QCoreApplication::instance())
        throw std::runtime_error("there is no application object");
    LinuxReplacement replacement;
    replacement.appExecutable = QCoreApplication::applicationFilePath();
    replacement.appPid = QCoreApplication::applicationPid();
    replacement.appVersion = mAppVersion;
    replacement.newFolder = ReplacementAppFolder;
    replacement.newExecutableName = ReplacementExecutableName;
    replacement.tempFolder = temporaryFolder;
    replacement.pidFile = pidFile;
    replacement.waitSeconds = mWaitSeconds;
    Diri::RunScriptLinux(replacement);
}

}  // namespace Diri
