/*
 * Hands a saved installer to the desktop and asks the program to quit once that worked; when
 * nothing opened it, an alert says where the file lies and the program goes on running.
 */
#include "update/download/DiriInstallerLaunch.h"

#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifApplicationRole.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace Diri {

bool OpenInstaller(const QString &path)
{
    const QFileInfo file(path);
    // A folder or a missing path stops here, before the desktop is asked.
    if (!file.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

QString InstallerNotOpenedMessage(const QString &path)
{
    const QFileInfo file(path);
    // Both values go in through one arg call, so a file name that itself holds "%2" is not filled
    // in a second time.
    return QStringLiteral("The installer \"%1\" could not be opened. It has been saved in the folder \"%2\"; "
                          "open it from there.")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

bool LaunchInstallerAndQuit(const QString &path, QWidget *parent)
{
    if (!OpenInstaller(path)) {
        modDebug::debug(QStringLiteral("Diri.LaunchInstallerAndQuit - no handler opened %1").arg(path));
        modV4Globals::doErrorAlert(InstallerNotOpenedMessage(path), QString(), parent);
        return false;
    }
    modRoles::get<ifApplicationRole>().quitApplication();
    return true;
}

}  // namespace Diri
