#include "update/DiriUpdateChecker.h"

#include "foundation/modDebug.h"
#include "update/DiriException.h"

#include <QDir>
#include <QFileInfo>

namespace Diri {

UpdateChecker::UpdateChecker(const QString &preferenceFolder, const QString &preferenceFileName)
{
    if (preferenceFolder.isEmpty() || !QFileInfo(preferenceFolder).isDir())
        throw DiriException(QStringLiteral("There is no updater folder: ") + preferenceFolder,
                            QStringLiteral("Diri.UpdateChecker.Constructor"));
    mPreferenceFile = QDir(preferenceFolder).filePath(preferenceFileName);
}

void UpdateChecker::Execute()
{
    // The fetch, the signature check and the choice of updates are not built
    // yet. A run that never asked the server must not say the copy is up to date
    // nor count as a check: it ends as a check given up does.
    modDebug::debug(QStringLiteral("Diri.UpdateChecker.Execute - the update check run is not built yet: no answer"));
    setResult(kErrorGaveUp);
}

}  // namespace Diri
