/*
 * Passes settings files, page maps and the question for the current export choices on to the
 * job-file functions, asking for the program's coordinator anew with each file.
 */
#include "report/clsJobFilesRole.h"

#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "report/CoordinatorJobFiles.h"
#include "report/ExportSettingsFile.h"

void clsJobFilesRole::settingsLoadFromFile(const QString &path)
{
    modJobFiles::settingsLoadFromFile(*modSingletonInstances::thePDFManager(), path);
}

void clsJobFilesRole::pageMapLoadFromFile(const QString &path)
{
    modJobFiles::pageMapHandedOver(*modSingletonInstances::thePDFManager(), path);
}

modV4Globals::vhExportSettings clsJobFilesRole::currentExportSettings()
{
    return modResultsRendering::CurrentExportSettings();
}
