// The stand-ins for the services of the parts above the coordinator.
#include "engine/coordinator/ifCoordinatorServices.h"

#include "engine/coordinator/modDisplayProfile.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

modV4Globals::vhExportSettings ifCoordinatorServices::currentExportSettings()
{
    return modV4Globals::gLastUsedExportSettings;
}

void ifCoordinatorServices::launchFile(const QString &path)
{
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        modDebug::debug(QStringLiteral("ifCoordinatorServices.launchFile - not opened under tests: ") + path);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QByteArray> ifCoordinatorServices::displayProfile(QWidget *window)
{
    return modDisplayProfile::iccProfileForWindow(window);
}

QString ifCoordinatorServices::resourcesFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEL_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.absoluteFilePath(QStringLiteral("../Resources"));
    if (QDir(beside).exists())
        return QDir::cleanPath(beside);
    return programFolder.absoluteFilePath(QStringLiteral("resources"));
}
