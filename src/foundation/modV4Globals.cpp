/*
 * Holds the program-wide settings and last-used folders at their start values, and two helpers
 * that touch the desktop and the disk. Each global is one shared object that other code reads and
 * writes directly.
 */
#include "foundation/modV4Globals.h"

#include "foundation/modDebug.h"
#include "foundation/modDesktopHandOver.h"
#include "foundation/tqXMLPrefs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace modV4Globals {

std::shared_ptr<tqXMLPrefs> gThePrefs;
bool gDarkModeOn = false;
std::optional<QCursor> gCrossCursor;
std::optional<QCursor> gCropCursor;
bool gIsCocoa = false;
QString gLastUsedSourceFolder1;
QString gLastUsedSourceFolder2;
QString gLastUsedSaveFolder;
QString gLastUsedExportFolder;
QString gLastUsedPackageFolder;
vhExportSettings gLastUsedExportSettings{};
bool gMaintainOneOpenWindow = true;
bool windowRestoreInProcess = false;

void launchFile(const QString &path)
{
    // Only the exact value "1" holds the launch back; an unset variable opens the file.
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        modDebug::debug(QStringLiteral("modV4Globals.launchFile - not opened under tests: ") + path);
        return;
    }
    modDesktopHandOver::openFile(path);
}

QString rememberedFolderOrDocuments(const QString &remembered, const QString &documentsFolder)
{
    // A remembered folder may have been deleted or unmounted since, so each candidate must still
    // be a folder. The home path at the end is returned unchecked.
    for (const QString &folder : {remembered, documentsFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

}  // namespace modV4Globals
