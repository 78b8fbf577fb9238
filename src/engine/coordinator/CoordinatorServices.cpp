// The stand-ins for the services of the parts above the coordinator.
#include "engine/coordinator/ifCoordinatorServices.h"

#include "engine/coordinator/modDisplayProfile.h"
#include "foundation/modDebug.h"
#include "foundation/modResources.h"
#include "foundation/modV4Globals.h"

#include <QDesktopServices>
#include <QUrl>

// Returned by value, so the caller gets its own copy of the settings last used.
modV4Globals::vhExportSettings ifCoordinatorServices::currentExportSettings()
{
    return modV4Globals::gLastUsedExportSettings;
}

void ifCoordinatorServices::launchFile(const QString &path)
{
    // Only the exact value 1 keeps the file closed and logs its path instead; with the variable
    // unset or set to anything else, the desktop is asked to open it.
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        modDebug::debug(QStringLiteral("ifCoordinatorServices.launchFile - not opened under tests: ") + path);
        return;
    }
    // fromLocalFile turns the plain path into a file URL, which openUrl needs.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QByteArray> ifCoordinatorServices::displayProfile(QWidget *window)
{
    return modDisplayProfile::iccProfileForWindow(window);
}

QString ifCoordinatorServices::resourcesFolder()
{
    return modResources::resourcesFolder();
}
